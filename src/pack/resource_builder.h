// ResourceBuilder: holds the converted images between their preparation and
// the writing of the pack, with the settings that outlive preparations (owner
// window, resolution flag, output path).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/str.h"
#include "bitmap/bitmap_reader.h"
#include "os/directories.h"
#include "os/file_dialogs.h"
#include "os/files.h"
#include "os/reasons.h"
#include "os/types.h"
#include "pack/image_files.h"
#include "pack/pack_format.h"
#include "pack/reusable_blocks.h"

class PackStream;
class StrList;

// One file as the conversion met it. Every file that a conversion reads is
// told in list order, once it is read (a file left out right after the two
// lines that say so); a file taken that is then given up, for want of memory
// or for damage that decoding its pixels found, is told once more, when that
// is known, as kLeftOutLater after its two lines, the findings saying why;
// one kept in which decoding found more that the pack does not keep (a
// damaged chunk behind the pixels, ignored) is told once more as
// kNotedLater, the findings holding what was found then.
struct ImageEvent {
    enum class Outcome { kTaken, kLeftOut, kBadName, kLeftOutLater, kNotedLater };

    const Str& path;
    Outcome outcome;
    int readResult;                   // ReadBitmapFile's result
    std::int32_t id;                  // of a file taken
    const BitmapFindings& findings;   // why it was left out, or what a pack does not keep of it
};

class ConversionListener {
public:
    virtual void ImageMet(const ImageEvent& image) = 0;

protected:
    ~ConversionListener() = default;
};

// Who sees each image a conversion takes before its block is compressed: as
// it is taken, on the reading thread, then, on the worker that would
// compress it, its palette and pixels, which the inspector has compressed
// and kept or dropped. A dropped block leaves its entry in the table, of
// size 0, so no pack is to be written of a conversion inspected so. An image
// given up on the worker (for damage that decoding its pixels found, or for
// want of memory) is told as that instead of, or after, its inspection.
class BlockInspector {
public:
    virtual void Taken(std::uint32_t slot, const ResourceEntry& entry) = 0;
    // True to have the block compressed and kept, as without an inspector.
    virtual bool Inspect(std::uint32_t slot, const std::uint8_t* bytes, std::uint32_t size) = 0;
    virtual void GivenUp(std::uint32_t slot) noexcept = 0;

protected:
    ~BlockInspector() = default;
};

// The two lines that a conversion logs for a file that it leaves out.
Str LeftOutLine(const Str& path);
extern const wchar_t kExcludedLine[];

// The lines with which WritePack refuses to write, each the only word of why.
extern const wchar_t kNoOutputFileLine[];
extern const wchar_t kEmptyTableLine[];
extern const wchar_t kTooManyImagesLine[];

// What became of a pack the builder was to write, for callers that say why
// in words of their own.
enum class PackWriteOutcome {
    kWritten,
    kNoOutputFile,
    kNoTable,         // nothing was prepared
    kTooManyImages,   // more than one pack can hold
    kNotCreated,      // the file could not be created
    kFailed,          // writing it failed; the previous pack is intact
    kReadOnly,        // the file there is read-only: not replaced
    kNotRegular,      // a device, a FIFO or the like is there: not replaced
};

// The outcome with what the caller needs to say why.
struct PackWrite {
    PackWriteOutcome outcome = PackWriteOutcome::kNoOutputFile;
    os::Failure failure = 0;  // kNotCreated, kFailed: the system's reason (os::FailureText)
    os::FileKind refusedKind = os::FileKind::kUnknown;  // kNotRegular: what is there
    bool Written() const { return outcome == PackWriteOutcome::kWritten; }
};

class ResourceBuilder {
public:
    constexpr ResourceBuilder() = default;
    ResourceBuilder(const ResourceBuilder&) = delete;
    ResourceBuilder& operator=(const ResourceBuilder&) = delete;
    ~ResourceBuilder();

    // Settings.
    // The program's window, which the choosers opened for the builder are
    // handed; null without one (the batch run).
    void SetOwnerWindow(os::WindowHandle window);
    os::WindowHandle GetOwnerWindow() const { return ownerWindow; }
    void SetHiRes(std::uint16_t hiRes);
    // The bitmap header kinds that preparation takes; the classic two unless
    // a caller asks for more.
    void SetBitmapHeaders(BitmapHeaders headers) { bitmapHeaders = headers; }
    // The files that preparation takes from a directory, BMP files unless a
    // caller asks for PNG files too; each is read as its name's ending says.
    void SetImageFiles(ImageFiles files) { imageFiles = files; }
    ImageFiles GetImageFiles() const { return imageFiles; }
    // With a path, uses it (it must hold a path separator); with none, asks
    // in the save dialog. Forces ".res" and reports the path.
    bool SetOutputFile(const wchar_t* path = nullptr);
    Str GetOutputFile() const;
    // How many threads compress a conversion's images: 0 (the default) for
    // as many as the process may run on, 1 for the calling thread alone;
    // never more than kJobsPerProcessor for each of those processors.
    static constexpr int kJobsPerProcessor = 4;
    void SetJobs(int jobCount) { jobs = jobCount > 0 ? jobCount : 0; }
    int GetJobs() const;
    // The pack that the conversions update (".res" appended as for the
    // output file): each image whose block is proved to be there already
    // takes that block instead of being compressed again; the pack made is
    // the same. None by default, and with a null path.
    void SetPackToUpdate(const wchar_t* path);
    Str GetPackToUpdate() const { return packToUpdate; }
    // What the last conversion found in that pack and took from it.
    const BlockReuse& GetBlockReuse() const { return reuse; }

    // Preparation: converts and reports; the previous table is released once
    // the new choice is known (a cancelled open dialog keeps it).
    bool PrepareFromFiles();
    // The directory's images (ListImages with the files taken), listed once;
    // a directory that cannot be listed gives none.
    bool PrepareFromDirectory(const Str& directory);
    // The same with the images a listing of `directory` found already.
    bool PrepareFromListing(const Str& directory, const std::vector<os::DirectoryEntry>& images);
    void ReleaseData();

    bool WritePack();
    // WritePack with the same lines, telling why no pack was written.
    PackWrite WritePackWithOutcome();

    // What PrepareAndWritePack got through: each step runs only after the
    // one before it succeeded.
    struct PackRun {
        bool prepared = false;
        bool outputSet = false;
        // What WritePackWithOutcome would have told; no output file unless
        // one was set.
        PackWrite write;
        bool Written() const { return write.Written(); }
    };
    // PrepareFromDirectory, SetOutputFile with `path` and WritePackWithOutcome
    // in one, for callers that write the pack right after preparing it: the
    // same lines, results and pack, but the blocks go to the file while the
    // last images are still compressed, and once the file was made the
    // builder keeps no table afterwards. `whenPrepared`, if given, runs once
    // the preparation succeeded, before the output file is set, so that its
    // lines come where they would come between the steps; false from it
    // stops the run there: no output file set, nothing written.
    PackRun PrepareAndWritePack(const Str& directory, const wchar_t* path,
                                const std::function<bool()>& whenPrepared = {});
    // The same with the images a listing of `directory` found already.
    PackRun PrepareAndWritePack(const Str& directory, const std::vector<os::DirectoryEntry>& images,
                                const wchar_t* path, const std::function<bool()>& whenPrepared = {});

    // Run on the calling thread while a preparation or a write runs: as it
    // starts, between files or blocks, and every few hundredths of a second
    // while it waits for the workers. The window shows that it is busy and
    // repaints there; nothing is run by default.
    using BusyCallback = void (*)();
    void SetWhileBusy(BusyCallback callback) { whileBusy = callback; }

    // Who is told of every file a conversion meets; nobody by default.
    void SetConversionListener(ConversionListener* listener) { conversionListener = listener; }
    // Who sees the images' blocks instead of, or before, their compression;
    // nobody by default. Not with a pack to update.
    void SetBlockInspector(BlockInspector* inspector) { blockInspector = inspector; }

    // The choosers through which the builder asks the user; the platform's
    // by default, replaced by tests.
    void SetPackFileChooser(os::PackFileChooser chooser) { packFileChooser = chooser; }
    void SetImageFilesChooser(os::ImageFilesChooser chooser) { imageFilesChooser = chooser; }

    // Read access for callers that inspect what was prepared.
    bool HasTable() const { return blocks != nullptr; }
    std::uint32_t GetCount() const { return count; }
    const ResourceEntry& GetEntry(std::uint32_t slot) const { return entries[slot]; }
    const DataBlock& GetBlock(std::uint32_t slot) const { return blocks[slot]; }
    std::uint16_t GetHiRes() const { return header.hiRes; }

private:
    bool ChooseOpenFiles(os::ChosenFiles& chosen);
    // With a stream, the blocks are written to it once the last file is read,
    // each let go once written.
    bool Convert(const Str& directory, const std::vector<os::DirectoryEntry>& images, PackStream* stream = nullptr);
    void Busy() const {
        if (whileBusy)
            whileBusy();
    }

    os::WindowHandle ownerWindow = nullptr;
    ResourceHeader header;
    std::unique_ptr<ResourceEntry[]> entries;
    std::uint32_t count = 0;
    Str outputPath;
    std::unique_ptr<DataBlock[]> blocks;
    BitmapHeaders bitmapHeaders = BitmapHeaders::kClassic;
    ImageFiles imageFiles = ImageFiles::kBmp;
    os::PackFileChooser packFileChooser = &os::ChoosePackFile;
    os::ImageFilesChooser imageFilesChooser = &os::ChooseImageFiles;
    int jobs = 0;
    Str packToUpdate;
    BlockReuse reuse;
    BusyCallback whileBusy = nullptr;
    ConversionListener* conversionListener = nullptr;
    BlockInspector* blockInspector = nullptr;
};

// The program's one builder.
extern ResourceBuilder theBuilder;
