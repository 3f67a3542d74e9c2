// The operator's loop: one click on the Adjust tab (plus on rotation x) from the press until
// both mosaics have painted their new pictures, next to SV_UpdateSvmImage alone on the same
// pictures and parameters. The page is the main window's, shown at 1600 x 900 with demo/
// opened (Metric) the way the widget tests open it. The page's and the engine's lines go to
// standard output; the figures and, at the end, their ratio go to standard error.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBox>
#include <QtTest>

#include <iostream>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "bench_report.h"
#include "handleCalib.h"
#include "page_access.h"
#include "page_fixture.h"
#include "paint_counter.h"
#include "sv_engine.h"
#include "unitRules.h"

namespace {

// A click whose mosaics have not painted by then has failed.
constexpr qint64 kPaintTimeoutNs = 10'000'000'000;

// The main window with demo/ open, on the Adjust tab with the rotations shown.
class AdjustPage
{
public:
    AdjustPage()
        : shown(QSize(1600, 900)), ready(pagefixture::open(shown.page(), pagefixture::Unit::Metric, SV_DEMO_DIR))
    {
        pagefixture::child<QTabWidget>(page(), "tabWidget_adjust")->setCurrentIndex(handleCalib::TabAdjust);
        pagefixture::child<QToolBox>(page(), "toolBox_adjust")->setCurrentIndex(0);
        pagefixture::settleLayouts();
    }

    handleCalib& page() { return shown.page(); }

    // A real click on the button, then events until both view labels have painted: the
    // nanoseconds that took, or -1 when they did not paint in time.
    qint64 clickUntilPainted(const char* button)
    {
        PaintCounter mosaic(pagefixture::child<QLabel>(page(), "label_resultView"));
        PaintCounter single(pagefixture::child<QLabel>(page(), "label_singleView"));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(pagefixture::child<QAbstractButton>(page(), button), Qt::LeftButton);
        while (mosaic.paints == 0 || single.paints == 0) {
            if (clock.nsecsElapsed() > kPaintTimeoutNs) {
                return -1;
            }
            QCoreApplication::processEvents();
        }
        return clock.nsecsElapsed();
    }

    pagefixture::ShownMainWindow shown;
    const bool ready;
};

// Each timed plus is followed by an untimed minus, so every click renders the same cameras.
void BM_AdjustClickToRepaint(benchmark::State& state, AdjustPage& adjust)
{
    if (!adjust.ready) {
        state.SkipWithError("demo/ did not open");
        return;
    }
    benchreport::CountThreads(state);
    long faults = 0;
    for (auto _ : state) {
        const long faultsBefore = benchreport::MinorFaults();
        const qint64 ns = adjust.clickUntilPainted("btn_r_x_add");
        faults += benchreport::MinorFaults() - faultsBefore;
        if (ns < 0 || adjust.clickUntilPainted("btn_r_x_sub") < 0) {
            state.SkipWithError("the mosaics did not repaint");
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    benchreport::CountFaults(state, faults);
}

// What the page's click renders, with the page's own arguments.
void BM_UpdateSvmImage(benchmark::State& state, AdjustPage& adjust)
{
    if (!adjust.ready) {
        state.SkipWithError("demo/ did not open");
        return;
    }
    handleCalib& page = adjust.page();
    const int32_t channel = pagefixture::child<QComboBox>(page, "comboBox_adjustView")->currentIndex();
    const bool grid = HandleCalibAccess::showGrid(page);
    const int32_t spacing = unitRules::gridSpacingCm(pagefixture::child<QLineEdit>(page, "lineEdit_grids")->text(),
                                                     HandleCalibAccess::unitType(page));
    benchreport::CountThreads(state);
    const long faultsBefore = benchreport::MinorFaults();
    for (auto _ : state) {
        SV_UpdateSvmImage(&channel, grid, spacing);
    }
    benchreport::CountFaults(state, benchreport::MinorFaults() - faultsBefore);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    AdjustPage adjust;
    benchmark::RegisterBenchmark("BM_AdjustClickToRepaint", BM_AdjustClickToRepaint, std::ref(adjust))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UpdateSvmImage", BM_UpdateSvmImage, std::ref(adjust))
        ->Unit(benchmark::kMillisecond);
    benchreport::RatioReporter reporter(
        {{"click to repaint / render alone", "BM_AdjustClickToRepaint/manual_time", "BM_UpdateSvmImage", "1.5"}});
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
