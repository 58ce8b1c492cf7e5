/* Level-9 deflate alone over the blocks of a skin's files, one reused stream
   as the conversion keeps one per worker: built against zlib natively and
   for Windows (run under Wine) it sets two builds of the same zlib sources
   against each other, and the checksum of every stream shows they write the
   same bytes. Not part of the build; see BENCHMARKS.md for how it is built.

   Usage: deflate_loop DIR COUNT    (DIR/1.bmp ... DIR/COUNT.bmp)
   Prints the seconds of the loop, the bytes in and out, and the streams'
   CRC-32. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#ifdef _WIN32
#include <windows.h>
static double Seconds(void) {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return (double)count.QuadPart / (double)frequency.QuadPart;
}
#else
#include <time.h>
static double Seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + now.tv_nsec * 1e-9;
}
#endif

/* The headers of a 40-byte-header BMP: what follows is palette (or bit
   fields) and pixels, near enough the pack's block for timing deflate. */
enum { kHeaderBytes = 54 };

int main(int argc, char** argv) {
    if (argc != 3 || atoi(argv[2]) <= 0) {
        fprintf(stderr, "usage: deflate_loop DIR COUNT\n");
        return 2;
    }
    const int count = atoi(argv[2]);
    unsigned char** blocks = calloc((size_t)count, sizeof *blocks);
    uLong* sizes = calloc((size_t)count, sizeof *sizes);
    uLong largest = 0, in = 0;
    for (int i = 0; i < count; ++i) {
        char name[4096];
        snprintf(name, sizeof name, "%s/%d.bmp", argv[1], i + 1);
        FILE* file = fopen(name, "rb");
        if (!file || fseek(file, 0, SEEK_END) != 0) {
            fprintf(stderr, "deflate_loop: cannot read %s\n", name);
            return 1;
        }
        const long length = ftell(file) - kHeaderBytes;
        blocks[i] = malloc((size_t)length);
        fseek(file, kHeaderBytes, SEEK_SET);
        sizes[i] = (uLong)fread(blocks[i], 1, (size_t)length, file);
        fclose(file);
        largest = sizes[i] > largest ? sizes[i] : largest;
        in += sizes[i];
    }

    z_stream stream;
    memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 1;
    const uLong bound = deflateBound(&stream, largest);
    unsigned char* output = malloc(bound);
    uLong out = 0, crc = crc32(0, Z_NULL, 0);
    const double start = Seconds();
    for (int i = 0; i < count; ++i) {
        deflateReset(&stream);
        stream.next_in = blocks[i];
        stream.avail_in = (uInt)sizes[i];
        stream.next_out = output;
        stream.avail_out = (uInt)bound;
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            return 1;
        out += stream.total_out;
        crc = crc32(crc, output, (uInt)stream.total_out);
    }
    const double seconds = Seconds() - start;
    printf("%.4f s  in %lu out %lu  crc %08lx  zlib %s\n", seconds, in, out, crc, zlibVersion());
    deflateEnd(&stream);
    return 0;
}
