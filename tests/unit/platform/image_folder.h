// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader works on the program's relative paths, so each picture
// test runs in a fresh working directory holding an image folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <string>

class ImageFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        ASSERT_TRUE(QDir(directory.path()).mkdir("image"));
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(directory.path()));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // name is the file name inside the image folder.
    static void WriteImageFile(const std::string& name, const std::string& bytes) {
        std::ofstream("image/" + name, std::ios::binary) << bytes;
    }

    QTemporaryDir directory;
    QString previous;
};
