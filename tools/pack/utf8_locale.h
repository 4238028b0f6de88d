// SPDX-License-Identifier: GPL-3.0-or-later
// libarchive converts entry names through the locale of the calling thread;
// a shared pack's names are UTF-8 whatever the teacher's locale (a service
// or a test runs in "C", where 使用帮助 cannot be converted), so the archive
// code runs in C.UTF-8 on its own thread's locale for as long as it works.
#pragma once

#include <locale.h>

class Utf8Locale {
public:
    Utf8Locale() : Locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (Locale_) Previous_ = ::uselocale(Locale_);
    }
    ~Utf8Locale() {
        if (!Locale_) return;
        ::uselocale(Previous_);
        ::freelocale(Locale_);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t Locale_ = nullptr;
    locale_t Previous_ = LC_GLOBAL_LOCALE;
};
