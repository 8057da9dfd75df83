// The application object: an error escaping a handler is reported and the
// program goes on, and Qt's own dialogs speak Dutch.
#include "app/application.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

class TestApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorInHandlerIsReportedAndProgramGoesOn();
    void dutchStandardDialogs();
};

void TestApplication::errorInHandlerIsReportedAndProgramGoesOn() {
    auto* app = static_cast<TelmarisApplication*>(qApp);
    QStringList reported;
    app->reportError = [&reported](const QString& message) { reported << message; };
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1)
            throw std::runtime_error("kan niet schrijven");
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().contains(QStringLiteral("kan niet schrijven")),
             qPrintable(reported.first()));
    // The next event is handled as usual.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(reported.size(), 1);
}

void TestApplication::dutchStandardDialogs() {
    QVERIFY(TelmarisApplication::InstallDutchTranslation(*qApp));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
             QStringLiteral("Annuleren"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Opslaan"));
}

int main(int argc, char* argv[]) {
    TelmarisApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_application.moc"
