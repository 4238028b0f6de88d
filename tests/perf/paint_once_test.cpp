// SPDX-License-Identifier: GPL-3.0-or-later
// Every pixel that changes is painted once: a picture that covers its control
// hides what lies beneath it from the painting, so a drag, a deal or a page
// does not paint the table's fill and the background under the pictures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <functional>

#include "support/paint_counter.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/ui_fixture.h"

namespace {

// A little more than once: the frame's outline is drawn over the pictures.
constexpr double MostPaintedPerDirty = 1.2;

struct PaintOnceTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
    std::unique_ptr<MainWindow> Window = StartedWindow();

    void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Lifts the first card and drags it by steps of `step` pixels to the
    // right; the card is let go once the paints of the drag are counted.
    void Drag(int step, PaintCounter& counter) {
        Held = std::make_unique<Pointer>(*Window);
        HeldAt = Window->Table()->Card(1)->geometry().center();
        Held->Move(HeldAt);
        Held->Press(HeldAt);
        Settle();
        counter.Reset();
        for (int move = 0; move < 8; ++move) Held->Move(HeldAt += QPoint(step, -step / 2), Qt::LeftButton);
    }
    void LetGo() {
        if (Held) Held->Release(HeldAt);
        Held.reset();
    }

    std::unique_ptr<Pointer> Held;
    QPoint HeldAt;
};

TEST_F(PaintOnceTest, EachChangedPixelIsPaintedOnce) {
    struct Case {
        const char* Description;
        int Game;  // 0: the start page is shown
        std::function<void(PaintOnceTest&, PaintCounter&)> Action;
    };
    const Case cases[] = {
        {"drag in the first game, small steps", 1, [](PaintOnceTest& t, PaintCounter& c) { t.Drag(3, c); }},
        {"drag in the first game, large steps", 1, [](PaintOnceTest& t, PaintCounter& c) { t.Drag(70, c); }},
        {"drag in the second game, small steps", 2, [](PaintOnceTest& t, PaintCounter& c) { t.Drag(3, c); }},
        {"drag in the second game, large steps", 2, [](PaintOnceTest& t, PaintCounter& c) { t.Drag(70, c); }},
        {"deal in the first game", 1, [](PaintOnceTest& t, PaintCounter&) { t.Window->Table()->Deal(); }},
        {"deal in the second game", 2, [](PaintOnceTest& t, PaintCounter&) { t.Window->Table()->Deal(); }},
        {"topic page over the start page", 0, [](PaintOnceTest& t, PaintCounter&) { ShowTopic(*t.Window, 3); }},
        {"topic page over a game", 1, [](PaintOnceTest& t, PaintCounter&) { ShowTopic(*t.Window, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Description);
        if (c.Game != 0) ChooseGame(*Window, c.Game);
        Settle();
        PaintCounter counter(Window.get());
        c.Action(*this, counter);
        Settle();
        EXPECT_GT(counter.Dirty(), 0);
        EXPECT_LE(counter.PaintedPerDirty(), MostPaintedPerDirty)
            << counter.Painted() << " pixels painted for " << counter.Dirty() << " changed";
        LetGo();
        ShowTopic(*Window, 1);  // back to a page, so the next game starts afresh
    }
}

}  // namespace
