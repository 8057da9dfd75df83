// The application object: an error escaping a handler is reported and the
// program goes on, and Qt's own dialogs speak Dutch.
#include "window/application.h"

#include <QEvent>
#include <QTest>

#include <stdexcept>

class TestApplication : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void errorInHandlerIsReportedAndProgramGoesOn();
    void dutchStandardDialogs();
};

namespace {

// A receiver whose handler fails on its first event.
class FailingOnce : public QObject {
  public:
    int handled = 0;

  protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (++handled == 1)
            throw std::runtime_error("kan niet schrijven");
        return true;
    }
};

} // namespace

void TestApplication::errorInHandlerIsReportedAndProgramGoesOn() {
    auto* app = static_cast<TelmarisApplication*>(qApp);
    QStringList reported;
    app->reportError = [&reported](const QString& message) { reported << message; };
    FailingOnce receiver;
    QEvent first(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&receiver, &first), false);
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().contains(QStringLiteral("kan niet schrijven")),
             qPrintable(reported.first()));
    // The next event is handled as usual.
    QEvent second(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&receiver, &second), true);
    QCOMPARE(receiver.handled, 2);
    QCOMPARE(reported.size(), 1);
}

void TestApplication::dutchStandardDialogs() {
    QVERIFY(TelmarisApplication::InstallDutchTranslation(*qApp));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuleren"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Opslaan"));
}

int main(int argc, char* argv[]) {
    TelmarisApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_application.moc"
