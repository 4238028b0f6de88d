// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue image\0.txt as packs are written: one item name per line,
// code page 936 (GBK), CR LF line breaks.
#pragma once

#include <QStringList>
#include <string>

// The whole file: every name followed by CR LF. Raises std::runtime_error
// for a name with a character GBK cannot hold.
std::string CatalogueFile(const QStringList& names);
