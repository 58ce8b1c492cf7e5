# Sourced by the tool's shell tests: vantrel-pack.exe's text in a file, as
# Windows programs read it, every line ending in CRLF.
# lines_end_in_crlf <description> <files...>: checks each file's lines, counts
# a failure in $failures, then drops the CRs, so that the checks that follow
# read the lines as natively.
lines_end_in_crlf() {
  local what=$1 file; shift
  for file; do
    if [ "$(grep -c $'\r$' "$file")" -ne "$(grep -c '' "$file")" ]; then
      echo "FAIL: $what: a line of $(basename "$file") does not end in CRLF"
      failures=$((failures + 1))
    fi
    sed -i 's/\r$//' "$file"
  done
}
