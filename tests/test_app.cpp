/*
 * Checks the program's start values and the rule that turns a point in a cell into a driving
 * direction. The state is first dirtied, so that SetStartValues has to reset it and cannot pass on
 * fields that were already right. GetOrientation is tested on chosen points and then on every
 * pixel of three cell sizes, against a rule based on distances to the sides.
 */
#include "base/orientation.h"
#include "base/state.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>

class TestApp : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void startValues();
    void getOrientation_data();
    void getOrientation();
    void getOrientationEveryPixelHasOneTriangle();
};

void TestApp::startValues() {
    auto s = std::make_unique<ProgramState>();
    s->GameStatus = G23;
    s->PixellArray[3][3] = 1;
    s->AGA[7].CountA = 5;
    SetStartValues(*s);
    QCOMPARE(s->GameStatus, G00);
    QCOMPARE(s->GameNSize, 4);
    QCOMPARE(s->CelNSize, 150);
    QCOMPARE(s->Cel4Size, 150);
    QCOMPARE(s->Mode, 2);
    QCOMPARE(s->PixellArray[3][3], 0);
    QCOMPARE(s->AGA[7], TRAutoGame{});
    QCOMPARE(std::tie(s->InitX, s->InitY, s->InitO), std::make_tuple(2, 3, 3));
    QCOMPARE(std::tie(s->NewX, s->NewY, s->NewO), std::make_tuple(2, 3, 3));
    const TRAutoGame& g = s->AGA[0];
    QCOMPARE(std::tie(g.AutoAX, g.AutoAY, g.AutoAO), std::make_tuple(1, 4, 1));
    QCOMPARE(std::tie(g.AutoBX, g.AutoBY, g.AutoBO), std::make_tuple(2, 3, 2));
    QCOMPARE(g.Pixel4Array, T44Array{});
}

// The diagonals x = y and x + y = size cut the cell into four triangles, and a point on either
// gives 5. With size 150, point 149,1 adds up to 150 and gives 5, while 149,0 adds up to 149 and
// falls in the top triangle, which gives 4.
void TestApp::getOrientation_data() {
    QTest::addColumn<int>("ox");
    QTest::addColumn<int>("oy");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    QTest::addRow("right triangle drives left") << 140 << 60 << 150 << 1;
    QTest::addRow("bottom triangle drives up") << 60 << 140 << 150 << 2;
    QTest::addRow("left triangle drives right") << 10 << 60 << 150 << 3;
    QTest::addRow("top triangle drives down") << 100 << 20 << 150 << 4;
    QTest::addRow("top-left corner") << 0 << 0 << 150 << 5;
    QTest::addRow("centre") << 75 << 75 << 150 << 5;
    QTest::addRow("second diagonal is x+y=S") << 149 << 1 << 150 << 5;
    QTest::addRow("just off the second diagonal") << 149 << 0 << 150 << 4;
    QTest::addRow("bottom-left corner pixel") << 0 << 149 << 150 << 3;
    QTest::addRow("bottom-right corner pixel") << 149 << 149 << 150 << 5;
    QTest::addRow("small cell") << 20 << 5 << 24 << 1;
}

void TestApp::getOrientation() {
    QFETCH(int, ox);
    QFETCH(int, oy);
    QFETCH(int, size);
    QFETCH(int, expected);
    QCOMPARE(GetOrientation(ox, oy, size, size, 2), expected);
    // The height plays no part.
    QCOMPARE(GetOrientation(ox, oy, size, 1, 2), expected);
}

void TestApp::getOrientationEveryPixelHasOneTriangle() {
    // Exactly the pixels on the two diagonals give 5, and the car always drives
    // away from the nearest side of the cell.
    for (int S : {24, 85, 150}) {
        // In an even size the diagonals share the pixel S/2,S/2; in size 85 they share none, so
        // both cases are met.
        for (int x = 0; x < S; ++x)
            for (int y = 0; y < S; ++y) {
                const int o = GetOrientation(x, y, S, S, 2);
                QCOMPARE(o == 5, x == y || x + y == S);
                // Right and bottom are measured from S, not S - 1, to agree with the diagonal x +
                // y = S. In a cell of 24, point 20,5 is 20, 5, 4 and 19 away from left, top, right
                // and bottom, so the right side is nearest and the answer must be 1.
                const int toLeft = x, toTop = y, toRight = S - x, toBottom = S - y;
                const int nearest = std::min({toLeft, toTop, toRight, toBottom});
                if (o == 1)
                    QCOMPARE(toRight, nearest);
                if (o == 2)
                    QCOMPARE(toBottom, nearest);
                if (o == 3)
                    QCOMPARE(toLeft, nearest);
                if (o == 4)
                    QCOMPARE(toTop, nearest);
            }
    }
}

QTEST_APPLESS_MAIN(TestApp)
#include "test_app.moc"
