// Generated high-resolution skins for the benchmark: screen-sized images of
// mixed depths. The rendered skin has the content most skins have
// (gradients, flat panels, shapes, rows of glyphs) and compresses about 8 : 1;
// the noisy one is photographic backgrounds with grain, which compress
// hardly at all and keep deflate's match search busiest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The skin every benchmark converts: a high-resolution skin's worth of
// screen-sized images.
constexpr int kBenchSkinImages = 150;
constexpr std::int32_t kBenchSkinWidth = 480;
constexpr std::int32_t kBenchSkinHeight = 640;

enum class BenchContent { kRendered, kNoisy };

struct BenchImageKind {
    std::uint16_t bitCount;
    std::uint32_t compression;  // 0, or 3 for 16-bit bit fields
};

// The depths the skin cycles through.
const std::vector<BenchImageKind>& BenchImageKinds();

// The BMP file of image `index` (its kind is BenchImageKinds()[index % size]).
std::vector<std::uint8_t> DrawBenchImage(int index, std::int32_t width, std::int32_t height,
                                         BenchContent content = BenchContent::kRendered);

// Writes `count` images as 1.bmp ... count.bmp into `directory`.
void WriteBenchSkin(const std::filesystem::path& directory, int count, std::int32_t width,
                    std::int32_t height, BenchContent content = BenchContent::kRendered);
