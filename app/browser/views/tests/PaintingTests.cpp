#include "app/browser/views/AssetPainting.h"
#include "tests/support/TestSupport.h"

namespace {

/// A line of text as a cell draws it.
struct Line {
    QString text;
    QFont font;
    int width;
    Qt::TextElideMode elide;
    Qt::Alignment alignment;
};

QImage drawn(const Line& line)
{
    QImage image(420, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    views::paintText(painter, {2, 2, line.width, 20}, line.text, line.font, Qt::white, line.alignment, line.elide);
    return image;
}

} // namespace

// Lines are kept shaped between paints: each must still be drawn for its own text, width, font, elision and
// place, whichever lines were drawn before it.
TEST(Painting, ALineIsDrawnForWhatDecidesItsLayoutWhateverWasDrawnBefore)
{
    const QFont body = look::font(look::Font::Body);
    const QFont strong = look::font(look::Font::Strong);
    const QString name = QStringLiteral("A001_C002_0412XY sunset over the harbour.mov");
    const QList<Line> lines{
        {name, body, 410, Qt::ElideRight, Qt::AlignLeft},
        {name, body, 120, Qt::ElideRight, Qt::AlignLeft},       // shortened
        {name, body, 120, Qt::ElideMiddle, Qt::AlignLeft},      // shortened elsewhere
        {name, strong, 120, Qt::ElideRight, Qt::AlignLeft},     // in another font
        {name + "x", body, 410, Qt::ElideRight, Qt::AlignLeft}, // renamed
        {name, body, 410, Qt::ElideRight, Qt::AlignHCenter},    // placed elsewhere
        {"Clip 12", body, 410, Qt::ElideRight, Qt::AlignHCenter},
    };
    QList<QImage> first;
    for (const Line& line : lines)
        first << drawn(line);
    for (int one = 0; one < lines.size(); ++one) {
        for (int other = one + 1; other < lines.size(); ++other)
            EXPECT_NE(first[one], first[other]) << "lines " << one << " and " << other << " look alike";
    }
    // Again, in the other order and twice, as scrolling back and forth paints them.
    for (int round = 0; round < 2; ++round) {
        for (qsizetype line = lines.size() - 1; line >= 0; --line)
            EXPECT_EQ(drawn(lines[line]), first[line]) << "line " << line << " in round " << round;
    }
}
