// SPDX-License-Identifier: GPL-3.0-or-later
// One program instance's results log, written by the program's own log
// writer: log_writer FOLDER PUPIL MACHINE ROWS PAUSE_MS [WRONG_FROM]. Each
// row waits PAUSE_MS after the one before; from row WRONG_FROM on (counted
// from 1) every answer is wrong. Prints the log's path; ends 1 with the
// writer's message when the log is refused.
#include <QCoreApplication>
#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/file_io.h"
#include "formats/results_log_file.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: log_writer FOLDER PUPIL MACHINE ROWS PAUSE_MS [WRONG_FROM]\n");
        return 2;
    }
    const int rows = args[4].toInt(), pause = args[5].toInt(), wrongFrom = args.value(6, "0").toInt();
    try {
        ResultsLogFile log(args[1], args[2], args[3], QDateTime::currentDateTime());
        std::printf("%s\n", log.Path().toUtf8().constData());
        std::fflush(stdout);
        int score = 0;
        for (int row = 1; row <= rows; ++row) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            const bool right = wrongFrom == 0 || row < wrongFrom;
            score += right ? 10 : -5;
            log.Append({QDateTime::currentDateTime(), args[2], args[3], 1, row, QStringLiteral("主板"),
                        right ? QStringLiteral("主板") : QStringLiteral("CPU"), right, "click", pause, score,
                        {"CPU", "硬盘", "主板", "内存条", "电源"}});
        }
    } catch (const ProgramError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
