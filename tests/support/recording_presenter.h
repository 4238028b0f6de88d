// SPDX-License-Identifier: GPL-3.0-or-later
// A message presenter that records every box instead of showing it, so a
// test can read what the user would have been told.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/message_box.h"

struct ShownBox {
    BoxKind Kind;
    QString Title;
    QString Text;
};

class RecordingPresenter : public MessagePresenter {
public:
    explicit RecordingPresenter(std::vector<ShownBox>& shown) : Shown_(shown) {}
    // Runs while a box is up, as if the user looked at the screen meanwhile.
    std::function<void()> During;
    void Show(BoxKind kind, const QString& title, const QString& text) override {
        Shown_.push_back({kind, title, text});
        if (During) During();
    }

private:
    std::vector<ShownBox>& Shown_;
};
