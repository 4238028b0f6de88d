// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/platform/jpeg_damage.h"

#include <stdexcept>

namespace {

// The length is big-endian and counts its own two bytes but not the marker: 0x00 0x0C gives 12.
// The casts keep bytes above 0x7F from going negative where char is signed.
std::size_t SegmentLength(const std::string& jpeg, std::size_t marker) {
    return static_cast<unsigned char>(jpeg[marker + 2]) * 256u + static_cast<unsigned char>(jpeg[marker + 3]);
}

}  // namespace

std::string WithClaimedSize(std::string jpeg, int width, int height) {
    auto sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos) sof = jpeg.find("\xFF\xC2");
    if (sof == std::string::npos) throw std::logic_error("the fixture has no frame header");
    // Height comes before width, high byte first, after the marker, length and precision byte: 300
    // is stored as 0x01, 0x2C.
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

std::string WithEmptyScans(const std::string& jpeg, int count) {
    const auto lastScan = jpeg.rfind("\xFF\xDA");
    if (lastScan == std::string::npos) throw std::logic_error("the fixture has no scan");
    const std::string header = jpeg.substr(lastScan, 2 + SegmentLength(jpeg, lastScan));
    std::string copies;
    for (int i = 0; i < count; ++i) copies += header;
    // The last two bytes are taken to be the end marker, so the copied headers go before a new
    // one.
    return jpeg.substr(0, jpeg.size() - 2) + copies + "\xFF\xD9";
}

int ScansIn(const std::string& jpeg) {
    int scans = 0;
    // Compressed data stuffs a zero after each 0xFF byte, so it cannot imitate this marker.
    for (auto at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) ++scans;
    return scans;
}
