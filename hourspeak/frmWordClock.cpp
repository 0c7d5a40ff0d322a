#include "frmWordClock.h"

#include "Binding.h"
#include "Clock.h"
#include "Controls.h"
#include "SysUtils.h"

#include <QTimer>

TfrmWordClock* frmWordClock = nullptr;

namespace {

// A label that takes its font and colour from its own settings, not from the window's style.
QLabel* makeClockLabel(QWidget* parent, const QString& name, QRect place, const QString& text,
                       int size, QFont::Weight weight)
{
    auto* label = makeControl<QLabel>(parent, name, place.left(), place.top(), place.width(),
                                      place.height());
    label->setText(text);
    QFont font(QStringLiteral("Roboto"));
    // The cross-platform toolkit measures font sizes in device-independent pixels.
    font.setPixelSize(size);
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TfrmWordClock::TfrmWordClock() : TForm(QStringLiteral("frmWordClock"))
{
    setDesign(QStringLiteral("Word Clock"), 432, 262, FormPosition::Default,
              QStringLiteral("Roboto"), 12);

    // Larger than the window, so that it fills it.
    shpBackground = makeControl<QWidget>(this, QStringLiteral("shpBackground"), 0, 0, 641, 481);
    shpBackground->setStyleSheet(QStringLiteral("background: black;"));
    shpBackground->setAttribute(Qt::WA_StyledBackground);

    lblHeader = makeClockLabel(this, QStringLiteral("lblHeader"), {16, 24, 385, 57},
                               QStringLiteral("IT IS"), 48, QFont::Bold);
    lblSeconds = makeClockLabel(this, QStringLiteral("lblSeconds"), {16, 88, 409, 41},
                                QStringLiteral("FIFTEEN seconds and"), 36, QFont::Light);
    lblMinutes = makeClockLabel(this, QStringLiteral("lblMinutes"), {16, 128, 409, 41},
                                QStringLiteral("THREE minutes past"), 36, QFont::Light);
    lblHours = makeClockLabel(this, QStringLiteral("lblHours"), {16, 168, 409, 41},
                              QStringLiteral("EIGHT in the morning"), 36, QFont::Light);
    lblDate = makeClockLabel(this, QStringLiteral("lblDate"), {16, 208, 409, 33},
                             QStringLiteral("on THURSDAY, day 8 of JANUARY"), 24, QFont::Light);

    // The timer runs from creation to the end of the program. A precise timer keeps the
    // phase it had at start; a coarse one may fire up to 5% early or late to line its
    // wake-ups up with the monotonic clock's whole seconds, and where those lie close to the
    // wall clock's, ticks fall on both sides of a second and the seconds line skips one.
    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setTimerType(Qt::PreciseTimer);
    tmrTimer->setInterval(1000);
    bindEvent(tmrTimer, &QTimer::timeout, this, &TfrmWordClock::tmrTimerTimer);
    tmrTimer->start();
}

void TfrmWordClock::tmrTimerTimer(QObject*)
{
    const QTime time = hourspeak::Now().time();
    lblSeconds->setText(IntToStr(time.second()) + QStringLiteral(" seconds and"));
    lblMinutes->setText(IntToStr(time.minute()) + QStringLiteral(" minutes past"));

    // The part of the day goes by the time as a fraction of the day: 0.5 is noon.
    const double dayFraction = time.msecsSinceStartOfDay() / 86400000.0;
    QString sPartOfDay;
    if (dayFraction < 0.5)
        sPartOfDay = QStringLiteral(" in the morning");
    else if (dayFraction < 0.75)
        sPartOfDay = QStringLiteral(" in the afternoon");
    else
        sPartOfDay = QStringLiteral(" in the evening");

    const int iHour = time.hour() % 12;
    lblHours->setText(IntToStr(iHour == 0 ? 12 : iHour) + sPartOfDay);
}
