// The catalogue image\0.txt: one item name per line, code page 936 (GBK),
// CR LF line breaks.
#pragma once

#include <QStringList>
#include <string>

// UTF-16 text to GBK bytes through glibc's iconv. Raises std::runtime_error
// for a character GBK cannot hold.
std::string ToGbk(const QString& text);

// The whole file: every name followed by CR LF.
std::string CatalogueFile(const QStringList& names);
