# The statistics of the bench's rounds, sourced by scripts/bench.sh and
# scripts/bench-png.sh.

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
least() { printf '%s\n' "$@" | sort -g | head -n 1; }
most() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# The median of the values on standard input and the interval that holds the
# true median with 95 % confidence, whatever the noise's distribution: the
# k-th smallest and k-th largest value, k the largest for which
# 1 - 2 P(Binomial(n, 1/2) < k) >= 0.95, since each round falls below the
# median with probability one half. Prints "median low high spread", the
# spread the interval's width against the median; with fewer than 6 values
# there is no such interval: all of them, and a spread of 1 (never narrow).
median_interval() {
  sort -g | awk '{ v[NR] = $1 } END {
    n = NR; median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    term = 0.5 ^ n; below = term; k = 0
    while (2 * below <= 0.05 && k < n) { k++; term *= (n - k + 1) / k; below += term }
    if (k == 0) print median, v[1], v[n], 1
    else print median, v[k], v[n + 1 - k], (v[n + 1 - k] - v[k]) / median
  }'
}

# Whether a spread is under the margin (both fractions).
narrower() { awk -v s="$1" -v m="$2" 'BEGIN { exit !(s < m) }'; }
