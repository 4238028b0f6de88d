// SPDX-License-Identifier: GPL-3.0-or-later
// tesselka-pack's reader of a teacher's photos: any bytes, as a file, read
// for a card; refused in words or read to a picture no larger than asked.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "photo_reader.h"

namespace {

// One file the harness rewrites for every input (the reader takes a path).
const std::string& PhotoPath() {
    static const std::string path = [] {
        std::string name = "/tmp/photo_fuzz-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd >= 0) ::close(fd);
        std::atexit([] { ::unlink(PhotoPath().c_str()); });
        return name;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile file(QString::fromStdString(PhotoPath()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QImage photo;
    try {
        photo = ReadPhoto(QString::fromStdString(PhotoPath()), 240);
    } catch (const PhotoRefused&) {
        return 0;
    }
    FUZZ_EXPECT(!photo.isNull());
    FUZZ_EXPECT(photo.width() <= MostPhotoSide && photo.height() <= MostPhotoSide);
    return 0;
}
