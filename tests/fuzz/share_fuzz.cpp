// SPDX-License-Identifier: GPL-3.0-or-later
// tesselka-pack import's reader of a shared pack (FILE.tesselka): any bytes,
// read as a stream by libarchive. It is refused in words, or every file its
// manifest lists reaches the sink once, under a name a pack may hold, never
// larger than a file or a pack may be.
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_check.h"
#include "share_names.h"
#include "share_reader.h"

namespace {

class CheckingSink : public ShareSink {
public:
    void BeginFile(const std::string& name) override {
        FUZZ_EXPECT(!Open_);
        FUZZ_EXPECT(NameProblem(name).empty());
        FUZZ_EXPECT(Folded_.insert(FoldedName(name)).second);
        Open_ = true;
        FileBytes_ = 0;
    }
    void Append(const char*, std::size_t size) override {
        FUZZ_EXPECT(Open_);
        FileBytes_ += qint64(size);
        PackBytes_ += qint64(size);
        FUZZ_EXPECT(FileBytes_ <= Share::MostFileBytes);
        FUZZ_EXPECT(PackBytes_ <= Share::MostPackBytes);
    }
    void EndFile() override {
        FUZZ_EXPECT(Open_);
        Open_ = false;
        ++Ended_;
    }
    std::size_t Ended() const { return Ended_; }

private:
    std::set<std::string> Folded_;
    bool Open_ = false;
    qint64 FileBytes_ = 0, PackBytes_ = 0;
    std::size_t Ended_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingSink sink;
    try {
        const ShareManifest manifest = ReadSharedPack(data, size, sink);
        FUZZ_EXPECT(sink.Ended() == manifest.Files.size());
        FUZZ_EXPECT(TitleProblem(manifest.Title).isEmpty());
    } catch (const ArchiveRefused& refused) {
        FUZZ_EXPECT(*refused.what() != '\0');
    }
    return 0;
}
