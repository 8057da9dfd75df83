#pragma once

#include <QObject>
#include <QTimer>

// The one timer, with the behaviour the handlers assume: switching it on while
// it runs changes nothing, switching it off while it stands changes nothing,
// and a new interval takes effect at once for a running timer.
class TickTimer : public QObject {
    Q_OBJECT
  public:
    explicit TickTimer(QObject* parent = nullptr) : QObject(parent) {
        connect(&m_timer, &QTimer::timeout, this, &TickTimer::tick);
    }

    bool enabled() const { return m_timer.isActive(); }
    void setEnabled(bool on) {
        if (on && !m_timer.isActive())
            m_timer.start();
        else if (!on)
            m_timer.stop();
    }
    int interval() const { return m_timer.interval(); }
    void setInterval(int ms) { m_timer.setInterval(ms); }

  Q_SIGNALS:
    void tick();

  private:
    QTimer m_timer;
};
