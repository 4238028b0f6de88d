// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped content pack and embedded resources hold what the program
// relies on: a GBK catalogue, pictures of the sizes the table and pages are
// laid out for, clips the clip player can open, a MIDI file that plays to
// its end and the two wave sounds in their exact formats.
#include <gtest/gtest.h>
#include <iconv.h>
#include <turbojpeg.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "content/file_readers.h"

namespace {

// Reads the content and resource folders at paths fixed when the test is built, and checks their
// bytes against set sizes, formats and names. The number of catalogue lines decides how many
// pictures, name cards and spoken names are looked for, so a new line calls for its numbered files
// too. RIFF and MIDI files go through content/file_readers.h, JPEGs through TurboJPEG and the icon
// through Qt. The tests only read and share nothing but the two paths, so their order doesn't
// matter.
const std::filesystem::path Content = CONTENT_DIR;
const std::filesystem::path Resources = RESOURCES_DIR;

// A file that won't open marks the test failed but doesn't stop it: the caller goes on with an
// empty string. Binary mode keeps CR LF as stored, which CatalogueLines relies on.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// GBK bytes to UTF-8; nothing when a byte sequence is not valid GBK.
std::optional<std::string> FromGbk(const std::string& bytes) {
    std::unique_ptr<void, int (*)(iconv_t)> cd(iconv_open("UTF-8", "GBK"), iconv_close);
    // A GBK byte never grows to more than three in UTF-8, so the output can't run out of room and
    // a failure below means bad input, a character cut short at the end included.
    std::string in = bytes, out(bytes.size() * 3 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    if (iconv(cd.get(), &src, &inLeft, &dst, &outLeft) == size_t(-1)) return std::nullopt;
    // iconv counts outLeft down as it writes. The four GBK bytes of 主板 get a buffer of 16, leave
    // 10 unused and so give 6.
    out.resize(out.size() - outLeft);
    return out;
}

std::vector<std::string> CatalogueLines() {
    const std::string file = Slurp(Content / "image" / "0.txt");
    std::vector<std::string> lines;
    size_t start = 0;
    // Text after the last CR LF is not returned as a line; it leaves start short of the file's
    // size, which the check below reports. For "A", CR LF, "B", CR LF, start goes 0, 3, 6 and 6 is
    // the size.
    for (size_t crlf; (crlf = file.find("\r\n", start)) != std::string::npos; start = crlf + 2)
        lines.push_back(file.substr(start, crlf - start));
    EXPECT_EQ(start, file.size()) << "the last line has no CR LF";
    return lines;
}

// The frame type the file declares: 0xC0 baseline, 0xC2 progressive.
int FrameMarker(const std::string& jpeg) {
    // The first two bytes are the start-of-image marker, which has no length field.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF) {
        const int marker = uint8_t(jpeg[at + 1]);
        // C4, C8 and CC lie in the same range but don't start a frame: they are Huffman tables, a
        // reserved code and arithmetic coding settings.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
        // A segment's length is stored high byte first and counts its own two bytes but not the
        // marker's two, so a length of 00 10 moves on by 18.
        at += 2 + (uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3]));
    }
    return -1;
}

struct JpegExpectation {
    std::filesystem::path Path;
    int Width, Height;
    bool Progressive;
};

// The ASSERTs leave only this function, so a caller's loop goes on to the next picture; the trace
// names the file a failure belongs to.
void ExpectJpeg(const JpegExpectation& e) {
    SCOPED_TRACE(e.Path.string());
    const std::string bytes = Slurp(e.Path);
    ASSERT_GT(bytes.size(), 4u);
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ASSERT_EQ(tjDecompressHeader3(tj.get(), data, bytes.size(), &width, &height, &subsampling, &colourspace), 0);
    EXPECT_EQ(width, e.Width);
    EXPECT_EQ(height, e.Height);
    // Three bytes a pixel for TJPF_RGB, sized from the header and not from the expectation, so a
    // picture of the wrong size still decodes into a buffer that fits it.
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    // Decoding the whole picture finds damage beyond the header. The pitch of 0 means rows packed
    // without gaps, as the buffer assumes.
    EXPECT_EQ(tjDecompress2(tj.get(), data, bytes.size(), pixels.data(), width, 0, height, TJPF_RGB, 0), 0)
        << tjGetErrorStr2(tj.get());
    EXPECT_EQ(FrameMarker(bytes), e.Progressive ? 0xC2 : 0xC0);
}

}  // namespace

TEST(ContentPack, CatalogueIsGbkWithCrLfAndAtLeast24DistinctNames) {
    const auto lines = CatalogueLines();
    EXPECT_GE(lines.size(), 24u);
    std::set<std::string> seen;
    for (const auto& line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare CR or LF inside a line";
        EXPECT_TRUE(FromGbk(line).has_value()) << "not GBK: " << line;
        // insert returns false in second when the name is already in the set.
        EXPECT_TRUE(seen.insert(line).second) << "name twice: " << *FromGbk(line);
    }
    // at() throws on an empty catalogue, which gtest reports as a failure. A known first name also
    // shows that the bytes decode to the right characters, not merely to valid ones.
    EXPECT_EQ(FromGbk(lines.at(0)), std::optional<std::string>("主板"));
}

TEST(ContentPack, EveryItemHasItsPictureAndNameCard) {
    const size_t items = CatalogueLines().size();
    // Numbers start at 1: with 24 lines the files are 1.jpg to 24.jpg and a1.jpg to a24.jpg.
    for (size_t n = 1; n <= items; ++n) {
        ExpectJpeg({Content / "image" / (std::to_string(n) + ".jpg"), 120, 120, false});
        ExpectJpeg({Content / "image" / ("a" + std::to_string(n) + ".jpg"), 120, 145, false});
    }
}

TEST(ContentPack, PagesBackgroundsAndBuiltInPicturesHaveTheirSizes) {
    std::vector<JpegExpectation> pictures;
    for (int page = 0; page <= 10; ++page)
        pictures.push_back({Content / "image" / ("b" + std::to_string(page) + ".jpg"), 1370, 846, false});
    for (const char* bg : {"bg.jpg", "bg1.jpg", "bg2.jpg", "bg3.jpg"})
        pictures.push_back({Content / "image" / bg, 800, 640, false});
    pictures.push_back({Resources / "pictures" / "splash.jpg", 400, 300, false});
    // The one picture here that must be progressive.
    pictures.push_back({Resources / "pictures" / "table.jpg", 800, 640, true});
    pictures.push_back({Resources / "pictures" / "deal.jpg", 120, 120, false});
    for (const auto& p : pictures) ExpectJpeg(p);
}

TEST(ContentPack, ClipsAreRle8AviWithMatchingHeaderAndFrames) {
    for (const char* name : {"tui.avi", "chu.avi"}) {
        SCOPED_TRACE(name);
        const std::string file = Slurp(Content / "image" / name);
        const auto top = ReadChunks(file);
        // Stops here unless there is exactly one outer chunk, since top[0] is used below.
        ASSERT_EQ(top.size(), 1u);
        ASSERT_EQ(top[0].ListType, "AVI ");
        const auto avih = FindChunk(file, "avih");
        const auto strf = FindChunk(file, "strf");
        ASSERT_TRUE(avih && strf);
        const uint32_t frames = Le32(avih->Body, 16), width = Le32(avih->Body, 32), height = Le32(avih->Body, 36);
        // Microseconds per frame, so ten frames a second: the 8 to 12 frames allowed below last
        // 0.8 to 1.2 seconds.
        EXPECT_EQ(Le32(avih->Body, 0), 100000u);
        EXPECT_GE(frames, 8u);
        EXPECT_LE(frames, 12u);
        EXPECT_TRUE(width >= 48 && width <= 72 && height >= 48 && height <= 72) << width << " x " << height;
        EXPECT_EQ(Le32(strf->Body, 16), 1u);  // BI_RLE8
        EXPECT_EQ(Le16(strf->Body, 14), 8);
        std::vector<RiffChunkView> frameChunks;
        // ReadChunks has already taken the form type off the outer body, so it can be walked again
        // as a plain row of chunks.
        for (const auto& list : ReadChunks(top[0].Body))
            if (list.ListType == "movi") frameChunks = ReadChunks(list.Body);
        // The count the header claims must be the count stored.
        ASSERT_EQ(frameChunks.size(), frames);
        for (const auto& chunk : frameChunks) {
            EXPECT_EQ(chunk.Id, "00dc");
            // Decoding with the header's size ties the two together: a row longer than width or a
            // wrong number of rows gives no result.
            EXPECT_TRUE(DecodeRle8(chunk.Body, int(width), int(height)).has_value());
        }
        EXPECT_TRUE(FindChunk(file, "idx1").has_value());
    }
}

TEST(ContentPack, MusicIsAGeneralMidiFilePlayingFortyToNinetySeconds) {
    const ParsedMidi midi = ParseMidi(Slurp(Content / "bg.mid"));
    EXPECT_TRUE(midi.EveryTrackEnded);
    EXPECT_TRUE(midi.Format == 0 || midi.Format == 1);
    // Division is the divisor below.
    ASSERT_GT(midi.Division, 0);
    EXPECT_FALSE(midi.Programs.empty());
    EXPECT_EQ(midi.OpenNotes, 0);
    EXPECT_GT(midi.Notes.size(), 100u);
    uint32_t end = 0;
    // Tracks may end at different ticks; the piece lasts until the latest.
    for (uint32_t t : midi.TrackEndTicks) end = std::max(end, t);
    // Ticks to quarters to microseconds to seconds: 9600 ticks at 96 a quarter are 100 quarters,
    // and at 600000 microseconds each that makes 60 seconds. One tempo is used throughout, the
    // last that ParseMidi met, so the sum holds for a piece that keeps its tempo.
    const double seconds = double(end) / midi.Division * midi.MicrosPerQuarter / 1e6;
    EXPECT_GE(seconds, 40.0);
    EXPECT_LE(seconds, 90.0);
}

TEST(ContentPack, AnswerSoundsHaveTheirExactFormats) {
    struct Expected {
        const char* Name;
        uint16_t Channels, Bits;
        uint32_t DataBytes;
    };
    // The second sound's 22837 data bytes are odd in number, so its file must carry a pad byte
    // that the data size leaves out.
    for (const Expected& e : {Expected{"TUI.wav", 2, 16, 163784}, Expected{"CHU.wav", 1, 8, 22837}}) {
        SCOPED_TRACE(e.Name);
        const std::string file = Slurp(Resources / "sounds" / e.Name);
        const auto top = ReadChunks(file);  // also checks the pad byte after odd data
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0].ListType, "WAVE");
        const auto fmt = FindChunk(file, "fmt ");
        const auto data = FindChunk(file, "data");
        ASSERT_TRUE(fmt && data);
        EXPECT_EQ(Le16(fmt->Body, 0), 1);  // PCM
        EXPECT_EQ(Le16(fmt->Body, 2), e.Channels);
        EXPECT_EQ(Le32(fmt->Body, 4), 22050u);
        EXPECT_EQ(Le16(fmt->Body, 14), e.Bits);
        EXPECT_EQ(data->Body.size(), e.DataBytes);
        // No click: the first and last samples sit at silence.
        const int silence = e.Bits == 8 ? 128 : 0;
        // Wave samples of 8 bits are unsigned round 128, those of 16 bits signed round 0, hence
        // the two ways of reading and the two values of silence.
        auto sample = [&](size_t i) {
            return e.Bits == 8 ? int(uint8_t(data->Body[i])) : int(int16_t(Le16(data->Body, i * 2)));
        };
        // Counts samples of all channels together: 163784 bytes at 16 bits are 81892 samples, so
        // in the stereo sound the first belongs to one channel and the last to the other.
        const size_t count = e.DataBytes / (e.Bits / 8);
        EXPECT_NEAR(sample(0), silence, e.Bits == 8 ? 1 : 64);
        EXPECT_NEAR(sample(count - 1), silence, e.Bits == 8 ? 1 : 64);
    }
}

// Every item speaks its name: a mono 16-bit recording, heard, of a length
// a pupil waits for.
TEST(ContentPack, EveryItemHasItsSpokenName) {
    const size_t items = CatalogueLines().size();
    for (size_t n = 1; n <= items; ++n) {
        SCOPED_TRACE(n);
        const std::string file = Slurp(Content / "image" / ("s" + std::to_string(n) + ".wav"));
        const auto fmt = FindChunk(file, "fmt ");
        const auto data = FindChunk(file, "data");
        ASSERT_TRUE(fmt && data);
        EXPECT_EQ(Le16(fmt->Body, 0), 1);  // PCM
        EXPECT_EQ(Le16(fmt->Body, 2), 1);
        EXPECT_EQ(Le16(fmt->Body, 14), 16);
        // Two bytes a sample and one channel, as checked above: at 22050 samples a second, 44100
        // bytes last one second.
        const double seconds = double(data->Body.size()) / 2 / Le32(fmt->Body, 4);
        EXPECT_GE(seconds, 0.3);
        EXPECT_LE(seconds, 3.0);
        int loudest = 0;
        // Widened to int before abs, because 32768, the size of the lowest 16-bit sample, doesn't
        // fit in int16_t. The i + 1 bound keeps Le16 from reading past the end.
        for (size_t i = 0; i + 1 < data->Body.size(); i += 2) loudest = std::max(loudest, std::abs(int(int16_t(Le16(data->Body, i)))));
        EXPECT_GT(loudest, 3000) << "silent";
    }
}

TEST(ContentPack, IconHasSixteenColoursAndTheResourceListNamesEveryFile) {
    QImage icon(QString::fromStdString((Resources / "icons" / "tesselka.png").string()));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 16);
    const std::string qrc = Slurp(Resources / "resources.qrc");
    for (const char* file : {"pictures/splash.jpg", "pictures/table.jpg", "pictures/deal.jpg",
                             "icons/tesselka.png", "sounds/TUI.wav", "sounds/CHU.wav"}) {
        // Compared as text, so an entry written with an attribute such as an alias would not be
        // found.
        EXPECT_NE(qrc.find(std::string("<file>") + file + "</file>"), std::string::npos) << file;
        EXPECT_TRUE(std::filesystem::exists(Resources / file)) << file;
    }
}

TEST(ContentPack, HelpFileIsACompiledHelpFile) {
    const std::string chm = Slurp(Content / "使用帮助.chm");
    ASSERT_GE(chm.size(), 4u);
    // The signature a compiled help file starts with; the pages inside are not looked at.
    EXPECT_EQ(chm.substr(0, 4), "ITSF");
}

// The web-page copy of the help is what a desktop without a .chm viewer
// opens; it must say what the compiled help says.
TEST(ContentPack, HelpPagesAreTheHelpSourcesAndLinkOnlyToEachOther) {
    const std::filesystem::path pages = Content / "使用帮助";
    const std::filesystem::path sources = std::filesystem::path(CONTENT_DIR) / ".." / "tools" / "make-content" / "help";
    ASSERT_TRUE(std::filesystem::exists(pages / "index.html"));
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        const std::string name = entry.path().filename().string();
        // Only the pages and their style sheet must have a copy; other files among the sources are
        // passed over.
        if (entry.path().extension() != ".html" && name != "help.css") continue;
        // A missing copy fails inside Slurp and then differs here as well.
        EXPECT_EQ(Slurp(pages / name), Slurp(entry.path())) << name << " differs: run scripts/make-content";
    }
    for (const auto& entry : std::filesystem::directory_iterator(pages)) {
        const std::string page = Slurp(entry.path());
        for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1)) {
            const size_t end = page.find('"', at + 6);
            // The 6 is the length of href=" and puts the start of the target just after the quote.
            const std::string target = page.substr(at + 6, end - at - 6);
            // Web links are not looked up.
            if (target.rfind("http", 0) == 0) continue;
            // The part from # on names a place within a page: a.html#top looks for a.html. A bare
            // #top leaves an empty name, which stands for the folder itself and exists.
            EXPECT_TRUE(std::filesystem::exists(pages / target.substr(0, target.find('#'))))
                << entry.path().filename() << " links to " << target;
        }
    }
}
