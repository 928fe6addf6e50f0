#pragma once
// A window with the load/unload life of a classic form.
//
// Each form class has one global instance, made on first use (FormSlot).
// Showing a form that is not loaded loads it first: its timers start and its
// Form_Load runs. Unloading raises Form_Unload, whose cancel argument can
// call it off; a form that does unload stops its timers, hides, and its
// instance is discarded, so the next use makes a fresh one. When the last
// loaded form has unloaded the program ends.
//
// Qt calls into a form only through guard(), so a run-time error raised by a
// handler goes to the error handler, never into the event loop.

#include <QMainWindow>
#include <QPixmap>

#include <cstdint>
#include <functional>

namespace platform {

class Timer;

// Mouse buttons and shift keys as the handlers receive them.
namespace mouse {
inline constexpr std::int16_t Left = 1;
inline constexpr std::int16_t Right = 2;
inline constexpr std::int16_t Middle = 4;
}  // namespace mouse
namespace shiftkey {
inline constexpr std::int16_t Shift = 1;
inline constexpr std::int16_t Ctrl = 2;
inline constexpr std::int16_t Alt = 4;
}  // namespace shiftkey

// How a form was designed to stand in the window system. Kept apart from
// Qt's window flags, which it sets, because the window manager need not
// honour the flags: a window without a minimise button can still be
// minimised under some of them, and the form has to know its design then.
struct WindowDesign {
    // The frame: title bar, system menu and close button, or no frame at
    // all (FramelessWindowHint). Type and button hints do not belong here.
    Qt::WindowFlags frame = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    bool minButton = true;
    bool maxButton = true;
    // A window kept off the task bar is a tool window.
    bool showInTaskbar = true;
};

class Form : public QMainWindow {
    Q_OBJECT
public:
    explicit Form(const QString &name);
    ~Form() override;

    bool isLoaded() const { return loaded_; }
    // Loads the form if it is not loaded: timers start, then Form_Load runs.
    void Load();
    // Loads if needed, then shows the form modeless; a minimised form comes
    // back in its other state (maximised stays maximised). Either way it is
    // raised and activated.
    void Show();
    void Hide();
    void setVisible(bool visible) override;
    // Raises Form_Unload; returns true when the form has been unloaded.
    bool Unload();

    // The client area, below the menu bar; controls are placed on it.
    QWidget *client() const { return client_; }
    void setClientSizeTwips(int width, int height);
    // Places the client area's top-left corner on the screen.
    void setClientPositionTwips(int left, int top);
    void setBackColor(std::uint32_t bgr);
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }
    // Key presses that type a character reach Form_KeyPress before the
    // focused control.
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // Sets the window flags from the design.
    void setWindowDesign(const WindowDesign &design);
    const WindowDesign &windowDesign() const { return design_; }
    // Off the task bar and without a minimise button, nothing would bring a
    // minimised form back: such a form undoes a minimise at once.
    bool refusesMinimise() const { return !design_.showInTaskbar && !design_.minButton; }

    // Forms loaded now, in order of loading.
    static QList<Form *> loadedForms();
    // For tests: deletes every form instance at once, without handlers.
    static void destroyAll();

    void setReleaser(std::function<void()> release) { release_ = std::move(release); }

    // Entry points from Qt, run through the guard.
    void dispatchMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload(std::int16_t &cancel) { (void)cancel; }
    virtual void Form_MouseDown(std::int16_t button, std::int16_t shift, int xTwips, int yTwips)
    {
        (void)button, (void)shift, (void)xTwips, (void)yTwips;
    }
    virtual void Form_KeyPress(std::int16_t &keyAscii) { (void)keyAscii; }

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Timer;
    void addTimer(Timer *timer);
    void removeTimer(Timer *timer);
    void finishUnload();
    void restoreFromMinimised();
    void lendMaximiseFunction();
    void withdrawMaximiseFunction();

    QWidget *client_ = nullptr;
    QPixmap picture_;
    QList<Timer *> timers_;
    std::function<void()> release_;
    bool loaded_ = false;
    bool keyPreview_ = false;
    bool unloading_ = false;
    bool maximiseLent_ = false;
    bool restoreQueued_ = false;
    WindowDesign design_;
};

// The one global instance of form class T, made on first use.
template <class T>
class FormSlot {
public:
    static T &get()
    {
        if (!ptr_) {
            ptr_ = new T;
            ptr_->setReleaser([] { ptr_ = nullptr; });
        }
        return *ptr_;
    }
    static T *existing() { return ptr_; }

private:
    static inline T *ptr_ = nullptr;
};

}  // namespace platform
