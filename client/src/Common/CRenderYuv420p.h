#pragma once

// The video view: an OpenGL widget that pulls the newest I420 picture from the player it
// is bound to, keeps a copy of its three planes, and draws them through a YUV-to-RGB
// shader with the picture's aspect ratio kept (black bars around it). Views are made and
// owned by RenderViewMgr; pages only borrow them for their layouts.
//
// GUI thread only, every operation. A play controller's library threads never touch a
// view: they set a flag of their own, and the controller's render tick on the GUI thread
// calls RequestRepaint.
//
// GL work happens only in Qt's GL callbacks and in the clean-up: the textures are
// allocated when the picture size changes or the context is new, the planes are uploaded
// only after a pull, and a repaint Qt asks for by itself (expose, resize) only draws. A
// view moved to another top-level window gets a new context: everything is built again and
// the kept planes are uploaded, so a paused picture stays. A view never shown makes no GL
// call at all.

#include <atomic>
#include <memory>
#include <vector>

#include <QMetaObject>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLWidget>

class IZyLivePlayer;
class IZyVodPlayer;
class QOpenGLShaderProgram;
struct ZyYuvFrame;

class CRenderYuv420p final : public QOpenGLWidget, protected QOpenGLFunctions_2_0 {
    Q_OBJECT
    Q_DISABLE_COPY(CRenderYuv420p)

public:
    explicit CRenderYuv420p(QWidget* parent = nullptr);
    ~CRenderYuv420p() override;

    // The place where a play controller keeps its player pointer: the view reads it at
    // every pull, so a player the controller destroyed (and nulled) simply gives no frame.
    // A bound live slot takes precedence over a VOD slot.
    void SetLivePlayer(IZyLivePlayer** ppPlayer);
    void SetVodPlayer(IZyVodPlayer** ppPlayer);

    // A new picture is waiting: the next paint pulls it. Schedules one repaint (update()),
    // which Qt folds with the other views of the window into one composition.
    void RequestRepaint();
    void ClearFrameFlag();

    // Takes the newest picture from the bound player into the view's planes and releases
    // it at once; false (and the planes as they were) when there is none.
    bool getYuvFrame();
    // Recomputes the quad for a widget of that size from the picture size held.
    void UpdateVertices(int nWndWid, int nWndHei);

    // New pictures drawn so far: paints that pulled one (a repaint of the kept planes
    // counts no more), so a benchmark reads the rate a window really shows.
    qint64 framesShown() const { return m_nFramesShown; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // One picture's planes as the view keeps them; reused while the size stays.
    struct FramePlanes_t {
        int width = 0;
        int height = 0;
        int nYSize = 0;
        std::vector<unsigned char> y;
        int nUSize = 0;
        std::vector<unsigned char> u;
        int nVSize = 0;
        std::vector<unsigned char> v;
    };

    bool takeFrame(const ZyYuvFrame& frame);
    void buildProgram();
    void uploadPlanes();
    void drawPlanes();
    // Frees the program and the textures of the current context; once per context.
    void releaseGL();

    unsigned int m_textures[3] = {0, 0, 0};  // Y, U, V
    std::unique_ptr<QOpenGLShaderProgram> m_pProgram;
    int m_nImgWidth = 0;
    int m_nImgHeight = 0;
    std::unique_ptr<FramePlanes_t> m_pPlanes;
    // x, y, z, u, v per vertex: top-left, bottom-left, top-right, bottom-right.
    float m_vertices[20] = {-1.f, 1.f, 0.f, 0.f, 0.f,  -1.f, -1.f, 0.f, 0.f, 1.f,
                            1.f,  1.f, 0.f, 1.f, 0.f,  1.f,  -1.f, 0.f, 1.f, 1.f};
    // Atomic: a play controller may clear it while a paint is under way.
    std::atomic<bool> m_bFramePending{false};
    qint64 m_nFramesShown = 0;
    IZyLivePlayer** m_ppLivePlayer = nullptr;
    IZyVodPlayer** m_ppVodPlayer = nullptr;

    // GL state of the current context.
    bool m_bGLReady = false;
    int m_nTexWidth = 0;  // size the textures are allocated for; 0 when not yet
    int m_nTexHeight = 0;
    bool m_bUploadPending = false;  // the planes hold what the textures do not yet
    int m_nPositionAttr = -1;
    int m_nUvAttr = -1;
    QMetaObject::Connection m_contextGone;
};
