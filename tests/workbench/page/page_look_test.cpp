// How the page's controls draw themselves on its dark ground (#181818) in the styles an
// operator's desktop may give it: every check box shows its frame, checked or not, and
// the threshold slider shows its groove and handle.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

#include "handleCalib.h"
#include "page_fixture.h"

using pagefixture::child;

namespace {

const QRgb kGround = qRgb(0x18, 0x18, 0x18);
// The least difference in one channel that an eye finds at once on that ground.
constexpr int kVisibleLevels = 48;
// How far in from a control's edge its frame may be drawn.
constexpr int kFrameBand = 3;

const char* const kCheckBoxes[] = {"checkBox_frontView", "checkBox_backView",        "checkBox_leftView",
                                   "checkBox_rightView", "checkBox_configure",       "checkBox_autoSelectPoint",
                                   "checkBox_autoSelectFourPoint"};

int levelsApart(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool standsOut(QRgb pixel)
{
    return levelsApart(pixel, kGround) >= kVisibleLevels;
}

// A side of a rectangle: its first pixel, the step along it and the step inward.
struct Side {
    QPoint first;
    QPoint along;
    QPoint inward;
    int length;
};

// Whether the side is drawn: along its middle half, at three in four positions or more a
// pixel within its outer band stands out from the ground.
bool sideDrawn(const QImage& image, const Side& side)
{
    int positions = 0;
    int drawn = 0;
    for (int step = side.length / 4; step < side.length - side.length / 4; ++step, ++positions) {
        for (int in = 0; in < kFrameBand; ++in) {
            const QPoint at = side.first + step * side.along + in * side.inward;
            if (image.rect().contains(at) && standsOut(image.pixel(at))) {
                ++drawn;
                break;
            }
        }
    }
    return positions > 0 && 4 * drawn >= 3 * positions;
}

int frameSides(const QImage& image, const QRect& rect)
{
    const QPoint right(1, 0);
    const QPoint down(0, 1);
    const Side sides[] = {{rect.topLeft(), right, down, rect.width()},
                          {rect.bottomLeft(), right, -down, rect.width()},
                          {rect.topLeft(), down, right, rect.height()},
                          {rect.topRight(), down, -right, rect.height()}};
    return static_cast<int>(
        std::count_if(std::begin(sides), std::end(sides), [&](const Side& side) { return sideDrawn(image, side); }));
}

// The columns of the middle half of the image in which some pixel stands out.
double shareOfMiddleColumnsShown(const QImage& image)
{
    int columns = 0;
    int shown = 0;
    for (int x = image.width() / 4; x < image.width() - image.width() / 4; ++x, ++columns) {
        for (int y = 0; y < image.height(); ++y) {
            if (standsOut(image.pixel(x, y))) {
                ++shown;
                break;
            }
        }
    }
    return columns > 0 ? static_cast<double>(shown) / columns : 0.0;
}

template <typename PixelTest>
int pixelsWhere(const QRect& rect, PixelTest test)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += test(x, y) ? 1 : 0;
        }
    }
    return count;
}

int pixelsStandingOut(const QImage& image, const QRect& rect)
{
    return pixelsWhere(rect, [&](int x, int y) { return standsOut(image.pixel(x, y)); });
}

int pixelsChanged(const QImage& before, const QImage& after, const QRect& rect)
{
    return pixelsWhere(rect, [&](int x, int y) {
        return levelsApart(before.pixel(x, y), after.pixel(x, y)) >= kVisibleLevels;
    });
}

// What the page draws under the widget, in the widget's coordinates.
QImage grabOnPage(QWidget& page, QWidget& widget)
{
    return page.grab(QRect(widget.mapTo(&page, QPoint(0, 0)), widget.size())).toImage().convertToFormat(QImage::Format_RGB32);
}

void showTabOf(handleCalib& page, QWidget& widget)
{
    auto* tabs = child<QTabWidget>(page, "tabWidget_adjust");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->widget(tab)->isAncestorOf(&widget)) {
            tabs->setCurrentIndex(tab);
        }
    }
    pagefixture::settleLayouts();
}

QRect indicatorRect(QCheckBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    return box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
}

QStyleOptionSlider sliderOption(QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    if (slider.orientation() == Qt::Horizontal) {
        option.state |= QStyle::State_Horizontal;
    }
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.subControls = QStyle::SC_All;
    return option;
}

QRect sliderHandle(QSlider& slider)
{
    const QStyleOptionSlider option = sliderOption(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

}  // namespace

class PageLookTest : public QObject
{
    Q_OBJECT

    QString startStyle;

    void addStyleRows()
    {
        QTest::addColumn<QString>("style");
        for (const char* style : {"Fusion", "Windows"}) {
            QTest::newRow(style) << QString(style);
        }
    }

    // A page in the row's style, made the application's before the page exists, as a
    // desktop gives it.
    static std::unique_ptr<handleCalib> pageInRowStyle()
    {
        QFETCH(QString, style);
        QStyle* made = QStyleFactory::create(style);
        if (made == nullptr) {
            qFatal("no style %s", qPrintable(style));
        }
        QApplication::setStyle(made);
        return pagefixture::showPage(QSize(1440, 900));
    }

private slots:
    void initTestCase()
    {
        startStyle = QApplication::style()->objectName();
    }

    void cleanup()
    {
        QApplication::setStyle(startStyle);
    }

    void checkBoxShowsItsFrameCheckedOrNot_data()
    {
        addStyleRows();
    }

    // Unchecked and while pressed, the indicator's frame stands out on all four sides;
    // checked, the same frame with a tick inside that sets it well apart from unchecked.
    void checkBoxShowsItsFrameCheckedOrNot()
    {
        const auto page = pageInRowStyle();
        const QString style = QApplication::style()->objectName();
        for (const char* name : kCheckBoxes) {
            auto* box = child<QCheckBox>(*page, name);
            showTabOf(*page, *box);
            const QRect indicator = indicatorRect(*box);
            QVERIFY2(box->rect().contains(indicator), name);

            box->setChecked(false);
            const QImage unchecked = grabOnPage(*page, *box);
            box->setDown(true);
            const QImage pressed = grabOnPage(*page, *box);
            box->setDown(false);
            box->setChecked(true);
            const QImage checked = grabOnPage(*page, *box);
            box->setChecked(false);

            const int uncheckedSides = frameSides(unchecked, indicator);
            const int pressedSides = frameSides(pressed, indicator);
            const int checkedSides = frameSides(checked, indicator);
            const int tick = pixelsChanged(unchecked, checked, indicator);
            qInfo("%s %s: indicator %dx%d in %dx%d; frame sides %d unchecked, %d pressed, %d checked; pixels "
                  "standing out %d unchecked, %d checked; %d pixels apart",
                  qPrintable(style), name, indicator.width(), indicator.height(), box->width(), box->height(),
                  uncheckedSides, pressedSides, checkedSides, pixelsStandingOut(unchecked, indicator),
                  pixelsStandingOut(checked, indicator), tick);
            QVERIFY2(uncheckedSides == 4, name);
            QVERIFY2(pressedSides == 4, name);
            QVERIFY2(checkedSides == 4, name);
            QVERIFY2(tick >= indicator.width() * indicator.height() / 10, name);
        }
    }

    void thresholdSliderShowsGrooveAndHandle_data()
    {
        addStyleRows();
    }

    // With the handle at the low end, the empty groove shows along the middle of the
    // slider, and the handle shows on all four sides.
    void thresholdSliderShowsGrooveAndHandle()
    {
        const auto page = pageInRowStyle();
        const QString style = QApplication::style()->objectName();
        auto* fourPoint = child<QCheckBox>(*page, "checkBox_autoSelectFourPoint");
        showTabOf(*page, *fourPoint);
        QTest::mouseClick(fourPoint, Qt::LeftButton, Qt::NoModifier, indicatorRect(*fourPoint).center());
        auto* slider = child<QSlider>(*page, "horizontalSlider_threshold");
        QVERIFY(slider->isVisible());
        slider->setValue(slider->minimum());
        pagefixture::settleLayouts();

        const QImage shown = grabOnPage(*page, *slider);
        const QRect handle = sliderHandle(*slider);
        QVERIFY(handle.right() < slider->width() / 4);
        const double grooveShown = shareOfMiddleColumnsShown(shown);
        const int handleSides = frameSides(shown, handle);
        qInfo("%s: slider %dx%d; groove shown in %.0f %% of its middle columns; handle %dx%d, sides drawn %d of 4",
              qPrintable(style), slider->width(), slider->height(), 100 * grooveShown, handle.width(),
              handle.height(), handleSides);
        QCOMPARE(grooveShown, 1.0);
        QCOMPARE(handleSides, 4);
    }
};

QTEST_MAIN(PageLookTest)
#include "page_look_test.moc"
