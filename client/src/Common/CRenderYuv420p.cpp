/*
 * Pictures reach the screen in two stages: paintGL first copies the player's frame into planes in
 * memory, then uploads those planes into three textures and draws them on one quad. Two flags link
 * the stages: m_bFramePending asks the next paint to pull, and m_bUploadPending says the planes
 * are newer than the textures. initializeGL prepares a context before anything is painted, and
 * releaseGL undoes it when that context goes or the view is destroyed. A new picture size and a
 * new widget size both end in UpdateVertices, which fits the quad to the widget.
 */
#include "CRenderYuv420p.h"

#include <cstring>
#include <mutex>

#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>

#include <glog/logging.h>

#include "zymedia/IZyLivePlayer.h"
#include "zymedia/IZyVodPlayer.h"
#include "zymedia/ZyTypes.h"

// The shaders live in this library's resource object; naming its initialiser here links
// them into every program that makes a view.
static void initShaderResources()
{
    // The macro declares an external function, so it must stay outside any namespace; inside the
    // one below it would refer to a symbol that does not exist.
    Q_INIT_RESOURCE(shaders);
}

namespace {

// Bytes from one vertex to the next in m_vertices: x, y, z, u, v, so 20 with four-byte floats.
constexpr int kStride = 5 * sizeof(float);
// The index is also the texture unit and the place in m_textures, so the order must match the
// planes in uploadPlanes.
const char* const kSamplers[3] = {"uni_textureY", "uni_textureU", "uni_textureV"};

void ensureShaderResources()
{
    static std::once_flag once;
    std::call_once(once, initShaderResources);
}

}  // namespace

CRenderYuv420p::CRenderYuv420p(QWidget* parent)
    : QOpenGLWidget(parent)
{
}

CRenderYuv420p::~CRenderYuv420p()
{
    // Must run while the widget still has its context, which the base destructor takes away.
    releaseGL();
    // The base destroys the context and would call back into this half-destroyed view.
    QObject::disconnect(m_contextGone);
}

void CRenderYuv420p::SetLivePlayer(IZyLivePlayer** ppPlayer)
{
    // Only the slot's address is kept, so the slot must stay valid until another one, or null, is
    // set here.
    m_ppLivePlayer = ppPlayer;
}

void CRenderYuv420p::SetVodPlayer(IZyVodPlayer** ppPlayer)
{
    m_ppVodPlayer = ppPlayer;
}

void CRenderYuv420p::RequestRepaint()
{
    // Relaxed order is enough because the flag carries no picture data; several requests before
    // one paint lead to a single pull.
    m_bFramePending.store(true, std::memory_order_relaxed);
    update();
}

void CRenderYuv420p::ClearFrameFlag()
{
    m_bFramePending.store(false, std::memory_order_relaxed);
}

bool CRenderYuv420p::getYuvFrame()
{
    ZyYuvFrame frame;
    if (m_ppLivePlayer) {
        // Read once, so the null check and the calls below use the same pointer. A bound live slot
        // holding null ends the pull here, without a try at the VOD slot.
        IZyLivePlayer* player = *m_ppLivePlayer;
        if (!player)
            return false;
        player->getVideoFrame(&frame, 0);
        // The copy comes before the release, after which frame.data is not touched again. A
        // refused frame is released too, so each getVideoFrame has its releaseVideoFrame.
        const bool bTaken = takeFrame(frame);
        player->releaseVideoFrame();
        return bTaken;
    }
    if (m_ppVodPlayer && *m_ppVodPlayer) {
        IZyVodPlayer* player = *m_ppVodPlayer;
        player->getVideoFrame(&frame, 0);
        const bool bTaken = takeFrame(frame);
        player->releaseVideoFrame();
        return bTaken;
    }
    return false;
}

// Expects the three planes back to back without row padding. At 640x360, Y takes 230400 bytes, U
// starts at 230400 and V at 288000 (230400 x 5 / 4), each of these two 57600 bytes long.
bool CRenderYuv420p::takeFrame(const ZyYuvFrame& frame)
{
    if (!frame.data || frame.width <= 0 || frame.height <= 0)
        return false;
    const int w = frame.width;
    const int h = frame.height;
    if (w != m_nImgWidth || h != m_nImgHeight || !m_pPlanes) {
        m_pPlanes.reset();
        m_nImgWidth = w;
        m_nImgHeight = h;
        auto planes = std::make_unique<FramePlanes_t>();
        planes->width = w;
        planes->height = h;
        planes->nYSize = w * h;
        planes->nUSize = planes->nVSize = (w / 2) * (h / 2);
        planes->y.resize(planes->nYSize);
        planes->u.resize(planes->nUSize);
        planes->v.resize(planes->nVSize);
        m_pPlanes = std::move(planes);
        // The widget has not been resized, so no resizeGL would refit the quad to the new picture;
        // the image size must already be stored at this point.
        UpdateVertices(width(), height());
    }
    const size_t nLuma = static_cast<size_t>(w) * h;
    std::memcpy(m_pPlanes->y.data(), frame.data, m_pPlanes->nYSize);
    std::memcpy(m_pPlanes->u.data(), frame.data + nLuma, m_pPlanes->nUSize);
    std::memcpy(m_pPlanes->v.data(), frame.data + nLuma * 5 / 4, m_pPlanes->nVSize);
    m_bUploadPending = true;
    return true;
}

// Works in GL coordinates, where the widget spans -1 to 1. A 1920x1080 picture in an 800x600
// widget is shown 450 high, leaving 75 above and below: the gap is 75 x 2 / 600 = 0.25, so top is
// 0.75 and bottom -0.75. A 640x480 picture in 1600x600 is shown 800 wide, and left and right
// become -0.5 and 0.5.
void CRenderYuv420p::UpdateVertices(int nWndWid, int nWndHei)
{
    const float fImgRatio = static_cast<float>(m_nImgWidth) / static_cast<float>(m_nImgHeight);
    const float fWndRatio = static_cast<float>(nWndWid) / static_cast<float>(nWndHei);
    qDebug().nospace() << "nImgWid: " << m_nImgWidth << " nImgHei: " << m_nImgHeight
                       << " fImgRatio: " << fImgRatio;
    qDebug().nospace() << "nWndWid: " << nWndWid << " nWndHei: " << nWndHei << " fWndRatio: " << fWndRatio;
    float left = -1.f;
    float right = 1.f;
    float top = 1.f;
    float bottom = -1.f;
    if (fImgRatio > fWndRatio) {
        const float fShownHei = static_cast<float>(nWndWid)
            * (static_cast<float>(m_nImgHeight) / static_cast<float>(m_nImgWidth));
        const float fGap = (static_cast<float>(nWndHei) - fShownHei) * 0.5f;
        const float fNdcGap = fGap * 2.f / static_cast<float>(nWndHei);
        qDebug().nospace() << "fImgRatio > fWndRatio, ndc_gap: " << fNdcGap;
        top = 1.f - fNdcGap;
        bottom = -(1.f - fNdcGap);
    } else if (fImgRatio < fWndRatio) {
        const float fShownWid = static_cast<float>(nWndHei)
            * (static_cast<float>(m_nImgWidth) / static_cast<float>(m_nImgHeight));
        const float fGap = (static_cast<float>(nWndWid) - fShownWid) * 0.5f;
        const float fNdcGap = fGap * 2.f / static_cast<float>(nWndWid);
        qDebug().nospace() << "fImgRatio < fWndRatio, ndc_gap: " << fNdcGap;
        left = -(1.f - fNdcGap);
        right = 1.f - fNdcGap;
    } else {
        // Equal ratios, or no picture yet (the image ratio is not a number).
        qDebug().nospace() << "fImgRatio == fWndRatio";
    }
    // This order lets a triangle strip cover the rectangle. Only x, y and z are rewritten; u and v
    // keep their initial values, which tie the first picture row to the top edge.
    const float corners[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i) {
        m_vertices[i * 5] = corners[i][0];
        m_vertices[i * 5 + 1] = corners[i][1];
        m_vertices[i * 5 + 2] = 0.f;
    }
}

void CRenderYuv420p::initializeGL()
{
    // Resolves the GL functions for this context, so it has to precede every gl call.
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glGenTextures(3, m_textures);
    // Zero matches no picture size, which forces the next upload to allocate storage for the new
    // textures.
    m_nTexWidth = m_nTexHeight = 0;
    buildProgram();
    m_bGLReady = true;
    // A new context has empty textures: the planes kept from the last pull go up again.
    m_bUploadPending = m_pPlanes != nullptr;
    // The old connection belongs to the previous context; only the current one may trigger
    // releaseGL.
    QObject::disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CRenderYuv420p::releaseGL,
                            Qt::DirectConnection);
}

// A compile or link error is only logged: the program then stays unlinked and paintGL shows black.
void CRenderYuv420p::buildProgram()
{
    ensureShaderResources();
    m_pProgram = std::make_unique<QOpenGLShaderProgram>();
    auto* vertex = new QOpenGLShader(QOpenGLShader::Vertex, m_pProgram.get());
    if (!vertex->compileSourceFile(QStringLiteral(":/opengl/shader/yuv420p.vert")))
        qDebug() << "VS Compile ERROR:" << vertex->log();
    auto* fragment = new QOpenGLShader(QOpenGLShader::Fragment, m_pProgram.get());
    if (!fragment->compileSourceFile(QStringLiteral(":/opengl/shader/yuv420p.frag")))
        qDebug() << "FS Compile ERROR:" << fragment->log();
    m_pProgram->addShader(vertex);
    m_pProgram->addShader(fragment);
    const bool bLinked = m_pProgram->link();
    if (!bLinked)
        qDebug() << "LINK ERROR:" << m_pProgram->log();
    // The linked program keeps what it needs; the shader objects go. Qt then counts the
    // program as unlinked until link() finds, without shaders, that GL has it linked.
    m_pProgram->removeAllShaders();
    delete vertex;
    delete fragment;
    if (bLinked)
        m_pProgram->link();
    // Looked up after the second link(), because Qt answers -1 for a program it counts as
    // unlinked.
    m_nPositionAttr = m_pProgram->attributeLocation("attr_position");
    m_nUvAttr = m_pProgram->attributeLocation("attr_uv");
}

void CRenderYuv420p::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    UpdateVertices(w, h);
}

void CRenderYuv420p::paintGL()
{
    bool bPulled = false;
    // The flag is cleared before the pull, so a request made meanwhile is kept for the next paint.
    // A failed pull is not repeated by itself; the planes already held are drawn again.
    if (m_bFramePending.exchange(false, std::memory_order_relaxed) && !(bPulled = getYuvFrame()))
        LOG(INFO) << "CRenderYuv420p getYuvFrame failure!";
    if (!m_pPlanes || !m_pProgram->isLinked()) {
        // Nothing to show yet: black, never what was under the view before.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (m_bUploadPending)
        uploadPlanes();
    drawPlanes();
    if (bPulled)
        ++m_nFramesShown;
}

void CRenderYuv420p::uploadPlanes()
{
    const int w = m_pPlanes->width;
    const int h = m_pPlanes->height;
    const bool bAllocate = w != m_nTexWidth || h != m_nTexHeight;
    const struct {
        int width;
        int height;
        const unsigned char* data;
    } planes[3] = {{w, h, m_pPlanes->y.data()},
                   {w / 2, h / 2, m_pPlanes->u.data()},
                   {w / 2, h / 2, m_pPlanes->v.data()}};
    // Rows are packed without padding. With GL's default alignment of 4, a 161-byte chroma row
    // would be read as 164 bytes and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        if (bAllocate) {
            // Reserves storage only; the glTexSubImage2D below fills it, and alone suffices while
            // the size stays the same.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, planes[i].width, planes[i].height, 0, GL_LUMINANCE,
                         GL_UNSIGNED_BYTE, nullptr);
            // GL's default minifying filter expects mipmaps, and without them the texture would be
            // incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, planes[i].width, planes[i].height, GL_LUMINANCE,
                        GL_UNSIGNED_BYTE, planes[i].data);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_nTexWidth = w;
    m_nTexHeight = h;
    m_bUploadPending = false;
}

void CRenderYuv420p::drawPlanes()
{
    // Clearing the whole widget on each draw is what paints the black bars around the quad.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    m_pProgram->bind();
    m_pProgram->enableAttributeArray(m_nPositionAttr);
    m_pProgram->enableAttributeArray(m_nUvAttr);
    // GL reads m_vertices straight from memory during glDrawArrays, so new corners need no buffer
    // upload; the second pointer skips x, y and z.
    m_pProgram->setAttributeArray(m_nPositionAttr, GL_FLOAT, m_vertices, 3, kStride);
    m_pProgram->setAttributeArray(m_nUvAttr, GL_FLOAT, m_vertices + 3, 2, kStride);
    for (int i = 0; i < 3; ++i) {
        m_pProgram->setUniformValue(kSamplers[i], i);
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_pProgram->disableAttributeArray(m_nPositionAttr);
    m_pProgram->disableAttributeArray(m_nUvAttr);
    m_pProgram->release();
    glActiveTexture(GL_TEXTURE0);
}

// Reached from the context's signal and from the destructor; m_bGLReady turns a second call into a
// no-op. The planes are kept for initializeGL to upload again.
void CRenderYuv420p::releaseGL()
{
    if (!m_bGLReady)
        return;
    // Neither caller guarantees a current context, and deleting the textures and the program needs
    // one.
    makeCurrent();
    glDeleteTextures(3, m_textures);
    for (unsigned int& texture : m_textures)
        texture = 0;
    m_pProgram.reset();
    doneCurrent();
    m_bGLReady = false;
    m_nTexWidth = m_nTexHeight = 0;
}
