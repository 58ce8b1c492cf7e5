// The conversion: every named file is read, checked and named on the calling
// thread in list order, so the log lines keep their order; the compression of
// its block, which is where the time goes, runs on a pool of workers (or on
// the calling thread for one job). Each block is compressed on its own, so
// the pack does not depend on the number of jobs.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "base/info_log.h"
#include "base/str_list.h"
#include "base/worker_pool.h"
#include "bitmap/bitmap_reader.h"
#include "bitmap/png_reader.h"
#include "os/memory.h"
#include "os/processors.h"
#include "pack/block_compression.h"
#include "pack/element_id.h"
#include "pack/pack_writer.h"
#include "pack/resource_builder.h"
#include "pack/reusable_blocks.h"

namespace {

constexpr wchar_t kSeparatorText[] = {os::kPathSeparator, L'\0'};

enum class ImageOutcome { kRead, kLeftOut, kNoMemory, kBadName };

// What became of an image once its block was handed on: packed, compressed
// or taken unchanged from the pack updated, or given up for want of memory or
// for damage that decoding its pixels found.
enum class Compressed { kStored, kReused, kNoMemory, kDamaged };

bool Packed(Compressed outcome) {
    return outcome == Compressed::kStored || outcome == Compressed::kReused;
}
using Outcome = ImageEvent::Outcome;

void Tell(ConversionListener* listener, const ImageEvent& image) {
    if (listener)
        listener->ImageMet(image);
}

// The two lines for a file that is left out; an image for which memory runs
// short later on gets them too.
void LogLeftOut(const Str& path) {
    LogInfo(LeftOutLine(path));
    LogInfo(kExcludedLine);
}

// A file taken that was given up once its block was handed on: for want of
// memory, or, as `findings` tell, for damage found in its pixels.
void ReportLeftOutLater(const Str& path, const BitmapFindings* findings, ConversionListener* listener) {
    LogLeftOut(path);
    BitmapFindings noMemory;
    noMemory.refusal = BitmapRefusal::kNoMemory;
    Tell(listener, {path, Outcome::kLeftOutLater, kBitmapLoaded, 0, findings ? *findings : noMemory});
}

// A PNG image whose header was read with the files, its pixels decoded where
// its block is compressed; and why it was given up there, if it was.
struct PixelsToDecode {
    PngReading png;
    BitmapFindings failure;
};

// Loads the file at `path` into `block` (palette, then pixels: the block that
// the pack compresses, `size` bytes) and turns it into `entry` (all but its
// size and offset). `entry` stays untouched unless the image is read. A PNG
// image's pixels are left in `decode`, to be decoded into the block later.
ImageOutcome ReadImage(const Str& path, const os::DirectoryEntry& image, BitmapHeaders headers, ImageFiles files,
                       ConversionListener* listener, BitmapBlock& block, ResourceEntry& entry,
                       std::uint32_t& size, std::unique_ptr<PixelsToDecode>& decode) {
    BitmapDesc desc;
    BitmapFindings findings;
    int readResult = kBitmapBadPixels;
    decode.reset();
    if (files == ImageFiles::kBmpAndPng && HasPngExtension(image.name)) {
        decode.reset(new (std::nothrow) PixelsToDecode);
        if (decode)
            readResult = decode->png.Begin(path, image.kind, block, desc, findings);
        else
            findings.refusal = BitmapRefusal::kNoMemory;
    } else {
        readResult = ReadBitmapInto(path, block, desc, headers, &findings, image.kind);
    }
    if (readResult != kBitmapLoaded) {
        decode.reset();
        LogLeftOut(path);
        Tell(listener, {path, Outcome::kLeftOut, readResult, 0, findings});
        return findings.refusal == BitmapRefusal::kNoMemory ? ImageOutcome::kNoMemory : ImageOutcome::kLeftOut;
    }
    std::int32_t id = 0;
    if (!ParseElementId(Str(image.name.c_str(), static_cast<int>(image.name.size())), id)) {
        decode.reset();
        LogInfo(L"Incorrect filename of bitmap!");
        Tell(listener, {path, Outcome::kBadName, readResult, 0, findings});
        return ImageOutcome::kBadName;
    }
    Tell(listener, {path, Outcome::kTaken, readResult, id, findings});
    entry = ResourceEntry{desc, id};  // the image's fields as read
    size = desc.paletteBytes + desc.pixelBytes;
    return ImageOutcome::kRead;
}

// The uncompressed blocks that the images are read into, each reused from
// image to image, so that no image needs fresh memory once the blocks have
// grown to the skin's sizes.
class BlockPool {
public:
    explicit BlockPool(std::size_t count) : blocks(count) {
        free.reserve(count);
        for (BitmapBlock& block : blocks)
            free.push_back(&block);
    }

    // There are as many blocks as can be in flight, so one is always free.
    BitmapBlock* Take() {
        const std::lock_guard<os::Lock> lock(mutex);
        BitmapBlock* const block = free.back();
        free.pop_back();
        return block;
    }

    // The block last given back is taken next: its memory is the warmest.
    void GiveBack(BitmapBlock* block) {
        const std::lock_guard<os::Lock> lock(mutex);
        free.push_back(block);
    }

private:
    os::Lock mutex;
    std::vector<BitmapBlock> blocks;
    std::vector<BitmapBlock*> free;
};

// Where the blocks are compressed. With several jobs, at most one block per
// worker waits in the queue besides the ones being compressed, which bounds
// the uncompressed images in flight to about two per worker; each worker
// compresses with a deflater of its own. An image whose block the pack
// updated holds already is not compressed: that block is taken instead,
// proved by the worker's own inflater.
class BlockCompressor {
public:
    BlockCompressor(int jobs, ResourceBuilder::BusyCallback whileBusy, std::uint32_t slots,
                    ReusableBlocks* reusable, BlockInspector* inspector)
        : done(std::make_unique<std::atomic<bool>[]>(slots)), reusable(reusable), inspector(inspector) {
        // A caller that stays responsive while it waits has even one image
        // compressed on a worker.
        const std::size_t queueLimit = static_cast<std::size_t>(jobs);
        if (jobs > 1 || whileBusy)
            pool = std::make_unique<WorkerPool>(jobs, queueLimit);
        if (pool && whileBusy)
            pool->SetWhileWaiting(whileBusy);
        // One block per worker and per queue place, and the one being read.
        blocks = std::make_unique<BlockPool>(pool ? pool->ThreadCount() + queueLimit + 1 : 1);
        deflaters = std::make_unique<BlockDeflater[]>(pool ? pool->WorkerCount() : 1);
        inflaters = std::make_unique<ProofInflater[]>(pool ? pool->WorkerCount() : 1);
    }

    // The block the next image is read into; it stays that until Compress
    // hands it on.
    BitmapBlock& ReadingBlock() {
        if (!reading)
            reading = blocks->Take();
        return *reading;
    }

    // Compresses the first `size` bytes of the reading block into `block`
    // for `slot`, the pixels of `decode` decoded into it first where given
    // (and `decode` let go then, unless it tells of damage in the pixels or
    // in a chunk: a skin of many small images would otherwise keep a reader
    // for each until the end);
    // `compressedSize` and `outcome` are set once it is done. They and
    // `decode` stay untouched by the caller until WaitFor(slot) or Finish.
    // Throws std::bad_alloc, with nothing handed over, when the task cannot
    // be made.
    void Compress(std::uint32_t slot, std::uint32_t size, DataBlock& block,
                  std::uint32_t& compressedSize, Compressed& outcome, std::unique_ptr<PixelsToDecode>& decode) {
        BitmapBlock* const bytes = reading;
        auto task = [this, bytes, size, slot, &block, &compressedSize, &outcome, &decode](std::size_t worker) {
            // Whatever the task meets, its block goes back and its slot is
            // told done: the next image is read into the one, the stream
            // waits for the other.
            const auto handBack = [&](bool givenUp) {
                if (givenUp && inspector)
                    inspector->GivenUp(slot);
                // Once no image is left to read, the memory goes back here,
                // on the workers, while the last images compress.
                if (readingOver.load(std::memory_order_acquire))
                    bytes->Release();
                blocks->GiveBack(bytes);
                done[slot].store(true, std::memory_order_release);
            };
            try {
                outcome = CompressBlock(worker, slot, bytes->Data(), size, block, compressedSize, decode.get());
            } catch (const std::bad_alloc&) {
                // As for want of memory on the reading thread: the image's
                // outcome, not the pool's.
                outcome = Compressed::kNoMemory;
            } catch (...) {
                handBack(true);
                throw;
            }
            if (outcome == Compressed::kNoMemory)
                memoryShort.store(true, std::memory_order_relaxed);
            if (decode && outcome != Compressed::kDamaged && decode->failure.damagedChunks.empty())
                decode.reset();
            handBack(!Packed(outcome));
        };
        if (!pool) {
            reading = nullptr;
            task(0);
            return;
        }
        pool->Submit(std::move(task));
        reading = nullptr;
    }

    // Whether an image handed over so far was given up for want of memory.
    bool MemoryShort() const { return memoryShort.load(std::memory_order_relaxed); }

    // Every image has been handed over: the memory that only the reading
    // needed, and each worker's deflater once its last image is done, are
    // given back by the workers.
    void ReadingOver() {
        readingOver.store(true, std::memory_order_release);
        if (pool)
            pool->NoMoreTasks([this](std::size_t worker) { deflaters[worker].End(); });
    }

    // Waits for `slot`'s compression.
    void WaitFor(std::uint32_t slot) {
        if (pool)
            pool->WaitUntil([this, slot] { return done[slot].load(std::memory_order_acquire); });
    }

    // Waits for every block handed over so far.
    void Finish() {
        if (pool)
            pool->Wait();
    }

private:
    Compressed CompressBlock(std::size_t worker, std::uint32_t slot, const std::uint8_t* bytes,
                             std::uint32_t size, DataBlock& block, std::uint32_t& compressedSize,
                             PixelsToDecode* decode) {
        if (decode && !decode->png.DecodePixels(decode->failure))
            return decode->failure.refusal == BitmapRefusal::kNoMemory ? Compressed::kNoMemory
                                                                       : Compressed::kDamaged;
        if (inspector && !inspector->Inspect(slot, bytes, size)) {
            block = DataBlock();
            compressedSize = 0;
            return Compressed::kStored;
        }
        BlockDeflater& deflater = deflaters[worker];
        if (reusable && reusable->Take(bytes, size, deflater.Room(size), inflaters[worker], block, compressedSize))
            return Compressed::kReused;
        return deflater.Compress(bytes, size, block, compressedSize) ? Compressed::kStored
                                                                               : Compressed::kNoMemory;
    }

    std::unique_ptr<std::atomic<bool>[]> done;
    std::unique_ptr<BlockPool> blocks;
    std::unique_ptr<BlockDeflater[]> deflaters;
    std::unique_ptr<ProofInflater[]> inflaters;
    ReusableBlocks* const reusable;
    BlockInspector* const inspector;
    BitmapBlock* reading = nullptr;
    std::atomic<bool> readingOver{false};
    std::atomic<bool> memoryShort{false};
    // Last, so that it goes first: its end waits for the tasks, which use
    // everything above. The deflaters are ended by their workers as the
    // queue runs dry, or afterwards by this thread, never by a thread's exit.
    std::unique_ptr<WorkerPool> pool;
};

// Once the last file is read the table's size is known: the blocks go to the
// stream in slot order as they are done, while the later ones compress, and
// each block's memory goes as soon as the pack's file holds it. An image left
// out for damage after all is left out of the stream too; one left out for
// want of memory ends the stream, as no pack is to be written.
void StreamBlocks(BlockCompressor& compressor, std::uint32_t taken, const ResourceEntry* entries,
                  DataBlock* blocks, const Compressed* outcomes, PackStream& stream) {
    stream.Begin(taken);
    for (std::uint32_t slot = 0; slot < taken; ++slot) {
        compressor.WaitFor(slot);
        if (outcomes[slot] == Compressed::kNoMemory)
            return;
        if (!Packed(outcomes[slot]))
            continue;
        stream.Add(blocks[slot].data.get(), entries[slot].size);
        blocks[slot] = DataBlock();
    }
}

// Releases the builder's table unless told to keep it: whatever ends a
// conversion early, an allocation that failed anywhere included, leaves no
// table of part of the choice to be written later.
class TableKeptOnlyWhole {
public:
    explicit TableKeptOnlyWhole(ResourceBuilder& builder) : builder(builder) {}
    ~TableKeptOnlyWhole() {
        if (!kept)
            builder.ReleaseData();
    }
    TableKeptOnlyWhole(const TableKeptOnlyWhole&) = delete;
    TableKeptOnlyWhole& operator=(const TableKeptOnlyWhole&) = delete;

    void Keep() { kept = true; }

private:
    ResourceBuilder& builder;
    bool kept = false;
};

}  // namespace

const wchar_t kExcludedLine[] = L"      ---Excluding from conversion ";

Str LeftOutLine(const Str& path) {
    return Str(L"!!!Error loading file ") + path;
}

int ResourceBuilder::GetJobs() const {
    // Beyond a few threads per processor more only cost memory and handles;
    // the pack does not depend on their number.
    const int processors = os::UsableProcessorCount();
    return jobs > 0 ? std::min(jobs, kJobsPerProcessor * processors) : processors;
}

bool ResourceBuilder::Convert(const Str& directory, const std::vector<os::DirectoryEntry>& images,
                              PackStream* stream) {
    TableKeptOnlyWhole table(*this);
    reuse = BlockReuse();
    bool anyLeftOut = false;
    bool badName = false;
    bool memoryShort = false;
    const int nameCount = static_cast<int>(images.size());
    if (nameCount > 0) {
        os::KeepLargeBlocksApart();
        entries = std::make_unique<ResourceEntry[]>(nameCount);
        blocks = std::make_unique<DataBlock[]>(nameCount);
        count = 0;
        const std::unique_ptr<Compressed[]> outcomes = std::make_unique<Compressed[]>(nameCount);
        const std::unique_ptr<int[]> nameOfSlot = std::make_unique<int[]>(nameCount);
        std::vector<std::unique_ptr<PixelsToDecode>> decodes(static_cast<std::size_t>(nameCount));
        std::uint32_t taken = 0;
        {
            // The pack updated is read only while the images are converted:
            // it is closed before a new pack may be moved over it.
            std::unique_ptr<ReusableBlocks> reusable;
            if (!packToUpdate.IsEmpty())
                reusable = std::make_unique<ReusableBlocks>(packToUpdate);
            // Declared in this scope so that, whatever happens, the workers
            // are done with the slots before they are compacted or released.
            // More workers than images would only wait.
            BlockCompressor compressor(std::min(GetJobs(), nameCount), whileBusy,
                                       static_cast<std::uint32_t>(nameCount), reusable.get(), blockInspector);
            Busy();
            // Once memory ran short for one image, the skin cannot be packed
            // whole: the conversion stops, and what it took is released once
            // the workers are done with it, as at a bad name.
            for (int i = 0; i < nameCount && !badName && !memoryShort; ++i) {
                ResourceEntry& entry = entries[taken];
                const Str path = directory + kSeparatorText + images[i].name.c_str();
                std::uint32_t size = 0;
                std::unique_ptr<PixelsToDecode>& decode = decodes[taken];
                switch (ReadImage(path, images[i], bitmapHeaders, imageFiles, conversionListener,
                                  compressor.ReadingBlock(), entry, size, decode)) {
                case ImageOutcome::kRead:
                    try {
                        if (blockInspector)
                            blockInspector->Taken(taken, entry);
                        compressor.Compress(taken, size, blocks[taken], entry.size, outcomes[taken], decode);
                    } catch (const std::bad_alloc&) {
                        ReportLeftOutLater(path, nullptr, conversionListener);
                        decode.reset();
                        entry = ResourceEntry();
                        memoryShort = true;
                        break;
                    }
                    nameOfSlot[taken] = i;
                    ++taken;
                    memoryShort = compressor.MemoryShort();
                    break;
                case ImageOutcome::kLeftOut:
                    anyLeftOut = true;
                    break;
                case ImageOutcome::kNoMemory:
                    memoryShort = true;
                    break;
                case ImageOutcome::kBadName:
                    badName = true;
                    break;
                }
                Busy();
            }
            compressor.ReadingOver();
            if (stream && !badName && !memoryShort)
                StreamBlocks(compressor, taken, entries.get(), blocks.get(), outcomes.get(), *stream);
            compressor.Finish();
            if (reusable)
                reuse = reusable->Findings();
        }
        // Chain the offsets in slot order; an image that could not be
        // compressed for want of memory, or whose pixels turned out damaged,
        // gives up its slot to the ones behind it. Its lines come here, in
        // slot order, so that they do not depend on the number of jobs.
        std::uint32_t offset = 0;
        for (std::uint32_t slot = 0; slot < taken; ++slot) {
            if (!Packed(outcomes[slot])) {
                const bool damaged = outcomes[slot] == Compressed::kDamaged;
                ReportLeftOutLater(directory + kSeparatorText + images[nameOfSlot[slot]].name.c_str(),
                                   damaged ? &decodes[slot]->failure : nullptr, conversionListener);
                anyLeftOut = true;
                memoryShort = memoryShort || !damaged;
                continue;
            }
            if (decodes[slot] && !decodes[slot]->failure.damagedChunks.empty())
                Tell(conversionListener, {directory + kSeparatorText + images[nameOfSlot[slot]].name.c_str(),
                                          Outcome::kNotedLater, kBitmapLoaded, entries[slot].id,
                                          decodes[slot]->failure});
            ++(outcomes[slot] == Compressed::kReused ? reuse.reused : reuse.compressed);
            entries[slot].offset = offset;
            offset += entries[slot].size;
            if (slot != count) {
                entries[count] = entries[slot];
                blocks[count] = std::move(blocks[slot]);
            }
            ++count;
        }
        for (std::uint32_t slot = count; slot < taken; ++slot) {
            entries[slot] = ResourceEntry();
            blocks[slot] = DataBlock();
        }
    }
    // A stopped preparation leaves nothing to write, with or without images
    // complete before the stop: the release that an empty table always got,
    // so that a later write keeps the pack there is instead of replacing it
    // with part of the choice. Memory that ran short is the framework's
    // out-of-memory failure, as any failed allocation is.
    if (memoryShort)
        throw std::bad_alloc();
    if (badName)
        return false;
    table.Keep();
    LogInfo(anyLeftOut ? L"Data prepared with some errors..." : L"Data prepared successfull...");
    return true;
}
