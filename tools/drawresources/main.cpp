// Draws the workbench's embedded pictures (step icons, title-bar icons, check mark, logo and the
// sample calibration layout) into the directory given as the only argument.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cstdio>
#include <functional>

namespace {

// Dark grey draws the title-bar glyphs, orange outlines the marked boards, and red draws the point
// dots and their numbers.
const QColor kTitleGlyph(48, 48, 48);
const QColor kBoardMark(230, 120, 0);
const QColor kPointMark(200, 30, 30);

using Drawing = std::function<void(QPainter&)>;

bool drawPicture(const QString& path, QSize size, const Drawing& draw)
{
    // The picture starts fully transparent, so anything a drawing leaves unpainted stays
    // see-through in the saved PNG.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter is ended before saving so that all of its drawing is in the image.
    painter.end();
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A white ring with a plus (or minus) sign inside, on a transparent ground.
void drawStepIcon(QPainter& p, bool plus)
{
    p.setPen(QPen(Qt::white, 32));
    p.setBrush(Qt::NoBrush);
    // On the 512 px canvas the 32 px pen spreads the 224 radius ring from 208 to 240, leaving a 16
    // px margin.
    p.drawEllipse(QPointF(256, 256), 224, 224);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The horizontal bar runs from 116 to 396 and from 232 to 280, so it is centred on (256, 256);
    // the vertical bar is the same bar turned.
    p.drawRoundedRect(QRectF(116, 232, 280, 48), 12, 12);
    if (plus) {
        p.drawRoundedRect(QRectF(232, 116, 48, 280), 12, 12);
    }
}

QPen titleGlyphPen()
{
    // One pen for all three title-bar glyphs, so they match in weight on their 100 px canvases.
    return QPen(kTitleGlyph, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawMinimise(QPainter& p)
{
    p.setPen(titleGlyphPen());
    p.drawLine(QPointF(32, 52), QPointF(68, 52));
}

void drawMaximise(QPainter& p)
{
    p.setPen(titleGlyphPen());
    p.drawRect(QRectF(33, 33, 34, 34));
}

void drawClose(QPainter& p)
{
    p.setPen(titleGlyphPen());
    // The cross spans the same 33 to 67 box as the maximise square.
    p.drawLine(QPointF(33, 33), QPointF(67, 67));
    p.drawLine(QPointF(67, 33), QPointF(33, 67));
}

// The tick of a checked box: white on a transparent ground, drawn large so that the
// style sheet scales it down to any indicator size.
void drawCheckMark(QPainter& p)
{
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF tick[] = {QPointF(14, 34), QPointF(27, 47), QPointF(50, 17)};
    p.drawPolyline(tick, 3);
}

void drawLogo(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 120));
    // The 36 px circle at (8, 7) is centred at (26, 25), the vertical middle of the 50 px canvas.
    p.drawEllipse(QRectF(8, 7, 36, 36));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(19, 16, 14, 18));
    p.setPen(QColor(20, 60, 120));
    QFont font("DejaVu Sans", 20, QFont::Bold);
    // The pixel size replaces the point size given to the constructor.
    font.setPixelSize(28);
    p.setFont(font);
    // The text box runs from 54 to 230, the canvas's right edge.
    p.drawText(QRectF(54, 0, 176, 50), Qt::AlignVCenter | Qt::AlignLeft, "PARVELLE");
}

// One square board: a black frame around a white field with a black tag square.
void drawBoard(QPainter& p, const QRectF& board, bool marked)
{
    p.setPen(marked ? QPen(kBoardMark, 2) : QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawRect(board);
    // The white field is inset by a sixth and the black tag square by two sixths, so the tag is
    // the middle third: an 80 px board has a 53.3 px field and a 26.7 px tag.
    const qreal inset = board.width() / 6;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(board.adjusted(inset, inset, -inset, -inset));
    p.setBrush(Qt::black);
    p.drawRect(board.adjusted(2 * inset, 2 * inset, -2 * inset, -2 * inset));
}

void drawVehicle(QPainter& p, const QRectF& body)
{
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(170, 190, 215));
    p.drawRoundedRect(body, 14, 14);
    p.setBrush(QColor(90, 110, 140));
    const qreal w = body.width();
    p.drawRoundedRect(QRectF(body.left() + 8, body.top() + 30, w - 16, 26), 5, 5);
    // The lower strip ends 24 px above the body's bottom, as the upper one starts 30 px below its
    // top.
    p.drawRoundedRect(QRectF(body.left() + 8, body.bottom() - 44, w - 16, 20), 5, 5);
}

void drawCamera(QPainter& p, QPointF at, QPointF labelOffset, const QString& name)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(at, 5, 5);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    // The 20x14 label box is centred on the point at `labelOffset` from the dot.
    p.drawText(QRectF(at + labelOffset - QPointF(10, 7), QSizeF(20, 14)), Qt::AlignCenter, name);
}

// Top view: the vehicle (front up, 280 x 660 cm) and one 120 cm board
// diagonally outside each corner, touching the vehicle's corner.
void drawTopView(QPainter& p)
{
    const qreal scale = 0.27;
    // At 0.27 px per cm the body is 75.6 x 178.2 px centred on (132, 132): it spans 94.2 to 169.8
    // across and 42.9 to 221.1 down.
    const QRectF body(132 - 140 * scale, 132 - 330 * scale, 280 * scale, 660 * scale);
    const qreal side = 120 * scale;
    drawVehicle(p, body);
    // With 32.4 px boards the drawing reaches 10.5 at the top, 253.5 at the bottom and 202.2 at
    // the right, all inside the canvas and left of the divider at 272.
    drawBoard(p, QRectF(body.left() - side, body.top() - side, side, side), true);
    drawBoard(p, QRectF(body.right(), body.top() - side, side, side), true);
    // Only the two front boards are marked, as the front camera's boards.
    drawBoard(p, QRectF(body.left() - side, body.bottom(), side, side), false);
    drawBoard(p, QRectF(body.right(), body.bottom(), side, side), false);
    const QPointF above(0, -15), left(-15, 0), right(15, 0);
    drawCamera(p, QPointF(body.center().x(), body.top() + 4), above, "F");
    drawCamera(p, QPointF(body.center().x(), body.bottom() - 4), above, "B");
    // The side cameras sit 70 px below the body's top, and their labels are placed outward.
    drawCamera(p, QPointF(body.left() + 4, body.top() + 70), left, "L");
    drawCamera(p, QPointF(body.right() - 4, body.top() + 70), right, "R");
}

void drawPointNumber(QPainter& p, QPointF corner, QPointF labelOffset, int number)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kPointMark);
    p.drawEllipse(corner, 4, 4);
    p.setPen(kPointMark);
    // The number is centred 18x18 on the corner plus the offset, so it sits clear of the dot.
    p.drawText(QRectF(corner + labelOffset - QPointF(9, 9), QSizeF(18, 18)), Qt::AlignCenter, QString::number(number));
}

// The front camera's two boards as its picture shows them, with the numbers of
// the eight points: each board's corners go top-left, top-right, bottom-right,
// bottom-left; the left board takes 1, 2, 7, 8 and the right board 3, 4, 5, 6.
void drawPointNumbering(QPainter& p)
{
    QFont title("DejaVu Sans");
    title.setPixelSize(15);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRectF(280, 8, 262, 22), Qt::AlignCenter, "Front camera: points 1 to 8");

    // The two 80 px boards leave a 52 px gap, from 390 to 442, for the vehicle's front.
    const QRectF left(310, 62, 80, 80);
    const QRectF right(442, 62, 80, 80);
    // The vehicle's front corners touch the boards' inner bottom corners.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(170, 190, 215));
    p.drawRoundedRect(QRectF(left.right(), left.bottom(), right.left() - left.right(), 60), 8, 8);
    // The camera sits halfway across the gap at (416, 172), with its label 16 px below it.
    drawCamera(p, QPointF((left.right() + right.left()) / 2, left.bottom() + 30), QPointF(0, 16), "F");
    drawBoard(p, left, true);
    drawBoard(p, right, true);

    QFont digits("DejaVu Sans");
    digits.setPixelSize(15);
    digits.setBold(true);
    p.setFont(digits);
    // Each offset points diagonally away from the board, so every number lands outside its corner.
    const QPointF up(-12, -12), upRight(12, -12), downRight(12, 12), down(-12, 12);
    drawPointNumber(p, left.topLeft(), up, 1);
    drawPointNumber(p, left.topRight(), upRight, 2);
    drawPointNumber(p, left.bottomRight(), downRight, 7);
    drawPointNumber(p, left.bottomLeft(), down, 8);
    drawPointNumber(p, right.topLeft(), up, 3);
    drawPointNumber(p, right.topRight(), upRight, 4);
    drawPointNumber(p, right.bottomRight(), downRight, 5);
    drawPointNumber(p, right.bottomLeft(), down, 6);


    QFont note("DejaVu Sans");
    note.setPixelSize(12);
    p.setFont(note);
    p.setPen(Qt::black);
    // The note spans 210 to 260, below the vehicle's bottom at 202.
    p.drawText(QRectF(280, 210, 262, 50), Qt::AlignCenter | Qt::TextWordWrap,
               "Each board: top-left, top-right, bottom-right, bottom-left. Left board 1 2 7 8, right board 3 4 5 6.");
}

void drawCalibrationLayout(QPainter& p)
{
    // The whole canvas is filled, so unlike the icons this picture is opaque.
    p.fillRect(QRectF(0, 0, 550, 265), QColor(236, 236, 230));
    drawTopView(p);
    p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    // The dashed line divides the top view on the left from the point numbering on the right.
    p.drawLine(QPointF(272, 10), QPointF(272, 255));
    drawPointNumbering(p);
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing text needs a GUI application in place before any QFont or painter is used.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The chain stops at the first picture that fails, and the pictures after it are not written.
    const bool written =
        drawPicture(out.filePath("add.png"), {512, 512}, [](QPainter& p) { drawStepIcon(p, true); }) &&
        drawPicture(out.filePath("sub.png"), {512, 512}, [](QPainter& p) { drawStepIcon(p, false); }) &&
        drawPicture(out.filePath("minWindow.png"), {100, 100}, drawMinimise) &&
        drawPicture(out.filePath("maxWindow.png"), {100, 100}, drawMaximise) &&
        drawPicture(out.filePath("closeWindow.png"), {100, 100}, drawClose) &&
        drawPicture(out.filePath("check.png"), {64, 64}, drawCheckMark) &&
        drawPicture(out.filePath("ulk_logo.png"), {230, 50}, drawLogo) &&
        drawPicture(out.filePath("calibration.png"), {550, 265}, drawCalibrationLayout);
    // 0 when every picture was written, 1 on a write failure, and 2 (above) on a bad argument
    // count.
    return written ? 0 : 1;
}
