#pragma once

// The overlay laid over the video of a playback window: loading, the pause after a long
// time of continuous viewing (with a continue button), the end of the recording (with a
// play-again button) and "no video at the current time" after a seek beyond the
// recordings. It only shows texts and turns its button into a signal; its owner decides
// what that does, and shows, hides and places it. The message clip player uses it in its
// loading style. GUI thread.

#include <QWidget>

namespace Ui {
class UI_FlowTips;
}

class UI_FlowTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_FlowTips)

public:
    // FlowUserStyle.
    enum FlowUserStyle {
        _FlowLoading = 0,
        _FlowVodPause = 1,
        _FlowVodEnd = 2,
        _FlowSeekOverRange = 3,
    };

    explicit UI_FlowTips(QWidget* parent = nullptr);
    ~UI_FlowTips() override;

    // Stores the style and shows its page, texts and button; a value outside
    // FlowUserStyle is stored and changes nothing else.
    void SetUserStyle(int style);
    int GetUserStyle() const { return m_nUserStyle; }

signals:
    // The button in the pause style.
    void sig_ContinuePlay();
    // The button in the end style.
    void sig_RefreshVod();

private:
    void showPauseEndPage(const char* sTitle, const char* sSecondLine, const char* sButton,
                          const QString& sButtonIcon);
    void onButtonClicked();

    Ui::UI_FlowTips* ui = nullptr;
    int m_nUserStyle = _FlowLoading;
};
