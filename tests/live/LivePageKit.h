#pragma once

// Shared by the live page's tests and screens: an installation whose type lists and
// dual-lens models are known, a device model with a camera of every kind the tool bar
// tells apart, the page in a stack slot of a window as the main window holds it, and a
// trail of the page's request signals. GUI thread.

#include <utility>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

class QStackedWidget;
class UI_LiveBar;
class UI_LiveStackWidget;
class UI_PushButton;
class UI_SplitDisplay;

namespace pagekit {

// Type codes of the installation the page is made in.
extern const char* const kExcludedType;      // on the shared list
extern const char* const kMaskingOnlyType;   // the extra code of the lens shutter
extern const char* const kIntercomFragment;  // a type holding it has no microphone
extern const char* const kMaskingFragment;
extern const char* const kPtzFragment;
extern const char* const kLensModel;  // product key of a dual-lens camera's lens

// Points the deployment settings at a file holding the type lists and the dual-lens
// models; call before the device model or a page is first made.
void useInstallation();

// Devices of the model. Every one is online and of type "C1V2" unless set otherwise.
extern const QString kFull;      // owned, every capability on
extern const QString kOther;     // owned, every capability on
extern const QString kPlain;     // owned, no property record
extern const QString kShared;    // shared with every right
extern const QString kMasked;    // owned, every capability on, lens shut
extern const QString kTalking;   // owned, every capability on, in an intercom
// A device with its property record, its rights when shared (nOwned 0) and its lens state.
struct Device {
    // Device{id} and {id}: every other field its default.
    Device(QString id = QString()) : sIotId(std::move(id)) {}

    QString sIotId;
    QString sDeviceType = QStringLiteral("C1V2");
    int nPtz = 1, nMasking = 1, nAlarm = 1, nTalkBack = 1;
    bool bProperty = true;
    int nOwned = 1;
    int nVoice = 1, nVideoControl = 1, nShelter = 1;
    QString sParent;
    QString sProductKey;
    int nChannel = 0;
    int nLensShut = 0;
    bool bInterCom = false;
};
// Adds the device and its records to the process-wide model.
void addDevice(const Device& device);
// The model with exactly the named devices above.
void fillDeviceModel();

// What a page signal carried, "name arg,arg" ("-" for an empty text), in order.
class Trail {
public:
    explicit Trail(UI_LiveStackWidget& page);
    QStringList take();
    QStringList lines;
};

// The page in slot 1 of a stack (slot 0 holds another page) in a shown window, at its
// form size.
class PageRig {
public:
    PageRig();
    ~PageRig();
    PageRig(const PageRig&) = delete;
    PageRig& operator=(const PageRig&) = delete;

    UI_LiveStackWidget& page() { return *m_pPage; }
    UI_SplitDisplay& grid();
    UI_LiveBar& bar();
    UI_PushButton* button(const char* name);
    QStackedWidget& stack() { return *m_pStack; }
    QWidget& window() { return m_window; }

    // Plays the device in the focused window and delivers its first frame, so the tool bar
    // takes it; the focused window's index.
    int playFocused(const QString& sIotId);
    int focusedIndex();

private:
    QWidget m_window;
    QStackedWidget* m_pStack = nullptr;
    UI_LiveStackWidget* m_pPage = nullptr;
};

}  // namespace pagekit
