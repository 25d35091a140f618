#pragma once

// Makes the client's signal connections between windows and controllers and keeps a
// record of each one, named from the tokens it was written with ("&UI_MenuBar::sig_Close"
// gives "UI_MenuBar::sig_Close"), so the whole wiring can be read back and compared with
// its table. Every connection is made once and never broken. Connections are made on the
// GUI thread; a row's arrival count may be read on any thread.

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

enum class WireKind { Auto, Queued };

// How often a connection's receiver ran, and on which thread it ran last.
struct WireArrivals {
    std::atomic<int> nCount{0};
    std::atomic<QThread*> pLastThread{nullptr};
};

struct WireRow {
    QString sSignal;  // "Class::member" of the sender's signal
    QString sSlot;    // "Class::member" of the receiver's slot, signal or handler
    WireKind kind = WireKind::Auto;
    const QObject* pSender = nullptr;
    const QObject* pReceiver = nullptr;
    QMetaMethod signal;
    std::shared_ptr<WireArrivals> arrivals;
};

class WireTable final {
public:
    WireTable() = default;
    WireTable(const WireTable&) = delete;
    WireTable& operator=(const WireTable&) = delete;

    // Use through OMBREL_WIRE. The receiver's member runs inside the emit when sender and
    // receiver share a thread (Auto), or later on the receiver's thread (Queued, or Auto
    // across threads), exactly as a member-function connection of that kind.
    template <typename Sender, typename Signal, typename Receiver, typename R, typename Owner, typename... Args>
    void connect(const char* sSignalToken, const char* sSlotToken, Sender* pSender, Signal signal,
                 Receiver* pReceiver, R (Owner::*slot)(Args...), WireKind kind)
    {
        static_assert(std::is_base_of<Owner, Receiver>::value, "the slot is not a member of the receiver");
        WireRow row;
        row.sSignal = TokenName(sSignalToken);
        row.sSlot = TokenName(sSlotToken);
        row.kind = kind;
        row.pSender = pSender;
        row.pReceiver = pReceiver;
        row.signal = QMetaMethod::fromSignal(signal);
        row.arrivals = std::make_shared<WireArrivals>();
        std::shared_ptr<WireArrivals> arrivals = row.arrivals;
        QObject::connect(
            pSender, signal, pReceiver,
            [pReceiver, slot, arrivals](Args... args) {
                arrivals->pLastThread = QThread::currentThread();
                ++arrivals->nCount;
                (pReceiver->*slot)(std::forward<Args>(args)...);
            },
            kind == WireKind::Queued ? Qt::QueuedConnection : Qt::AutoConnection);
        m_rows.push_back(std::move(row));
    }

    const QVector<WireRow>& rows() const { return m_rows; }

    // "&UI_MainDlg::sig_Refresh" -> "UI_MainDlg::sig_Refresh".
    static QString TokenName(const char* sToken);

private:
    QVector<WireRow> m_rows;
};

// OMBREL_WIRE(table, sender, &Sender::signal, receiver, &Receiver::member, WireKind::Auto)
#define OMBREL_WIRE(table, sender, signal, receiver, slot, kind) \
    (table).connect(#signal, #slot, sender, signal, receiver, slot, kind)
