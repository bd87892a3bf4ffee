#include "controls/DXViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include <memory>
#include <vector>

namespace {

/// Holds the user's input to the windows of running fades: clicks and the wheel are dropped, keys wait.
class InputHold : public QObject {
public:
    static InputHold& shared()
    {
        static auto* hold = new InputHold(qApp);
        return *hold;
    }

    void hold(const QWidget* window)
    {
        if (m_windows.isEmpty())
            qApp->installEventFilter(this);
        ++m_windows[window];
    }

    void release(const QWidget* window)
    {
        if (--m_windows[window] > 0)
            return;
        m_windows.remove(window);
        if (m_windows.isEmpty())
            qApp->removeEventFilter(this);
        // A key goes to the widget that it was meant for, or where the focus is now when that one has gone from view.
        // They are posted, so that none of them runs inside the code that ended the fade.
        std::vector<Held> keys;
        for (Held& held : std::exchange(m_keys, {})) {
            if (held.window) // else its window has gone
                (held.window == window ? keys : m_keys).push_back(std::move(held));
        }
        for (Held& held : keys) {
            QWidget* receiver = held.receiver;
            if (!receiver || !receiver->isVisible() || !receiver->isEnabled())
                receiver = held.window->focusWidget() ? held.window->focusWidget() : held.window.data();
            QCoreApplication::postEvent(receiver, held.event.release());
        }
    }

    bool holds(const QWidget* window) const { return m_windows.contains(window); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Only what comes from the window system is the user's; what the program sends goes through.
        if (!event->spontaneous())
            return false;
        if (receiver->isWindowType())
            return isClick(event) && isHeld(static_cast<QWindow*>(receiver));
        if (!receiver->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(receiver)->window();
        if (!m_windows.contains(window))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            return true;
        case QEvent::ShortcutOverride:
            // Taken as the focus widget's, so that the key comes as a key press, which waits.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Accepted, or it would go on to the parents.
            event->accept();
            m_keys.push_back({window, static_cast<QWidget*>(receiver), std::unique_ptr<QEvent>(event->clone())});
            return true;
        default:
            return false; // a release ends a press that came before the fade
        }
    }

private:
    using QObject::QObject;

    static bool isClick(const QEvent* event)
    {
        const QEvent::Type type = event->type();
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
    }

    /// A click reaches the window before its widget, which takes the focus on the way.
    bool isHeld(const QWindow* handle) const
    {
        for (const QWidget* window : m_windows.keys()) {
            if (window->windowHandle() == handle)
                return true;
        }
        return false;
    }

    struct Held {
        QPointer<QWidget> window;
        QPointer<QWidget> receiver;
        std::unique_ptr<QEvent> event;
    };
    QHash<const QWidget*, int> m_windows;
    std::vector<Held> m_keys;
};

int g_running = 0;

/// One running fade; a child of its view, so it ends with it.
class Fade : public QObject {
public:
    Fade(QWidget* view, double to, double seconds, std::function<void()> then, DXViewAnimation::Input input)
        : QObject(view), m_view(view), m_then(std::move(then))
    {
        setObjectName(kName);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
        const double from = effect ? effect->opacity() : 1 - to;
        if (!effect) {
            effect = new QGraphicsOpacityEffect;
            view->setGraphicsEffect(effect);
        }
        effect->setOpacity(from);
        if (input == DXViewAnimation::Input::Held) {
            m_window = view->window();
            InputHold::shared().hold(m_window);
        }
        ++g_running;
        m_animation = new QPropertyAnimation(effect, "opacity", this);
        m_animation->setStartValue(from);
        m_animation->setEndValue(to);
        m_animation->setDuration(int(seconds * 1000));
        connect(m_animation, &QPropertyAnimation::finished, this, &Fade::finish);
        m_animation->start();
    }

    ~Fade() override { end(); }

    static Fade* runningOn(const QWidget* view)
    {
        for (Fade* fade : view->findChildren<Fade*>(kName, Qt::FindDirectChildrenOnly)) {
            if (fade->m_isRunning)
                return fade;
        }
        return nullptr;
    }

    /// Ends it where it is, without its continuation.
    void cancel()
    {
        m_isRunning = false;
        m_animation->disconnect(this);
        m_animation->stop();
        m_then = {};
        end();
        deleteLater();
    }

private:
    static constexpr auto kName = "DXViewAnimation";

    void finish()
    {
        if (!std::exchange(m_isRunning, false))
            return;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_view->graphicsEffect());
        // Drawn through an effect, a view loses its subpixel text and costs an extra pass: an opaque one goes without.
        if (effect && effect->opacity() >= 1)
            m_view->setGraphicsEffect(nullptr);
        --g_running;
        m_hasCounted = false;
        // The continuation runs before the input is let go, so that a fade that it starts keeps holding it.
        if (std::function<void()> then = std::exchange(m_then, {}))
            then();
        end();
        deleteLater();
    }

    void end()
    {
        if (std::exchange(m_hasEnded, true))
            return;
        if (m_hasCounted)
            --g_running;
        if (m_window)
            InputHold::shared().release(m_window);
    }

    QWidget* const m_view;
    QPropertyAnimation* m_animation;
    std::function<void()> m_then;
    const QWidget* m_window = nullptr;
    bool m_isRunning = true;
    bool m_hasEnded = false;
    bool m_hasCounted = true;
};

void startFade(QWidget* view, double to, double seconds, std::function<void()> then, DXViewAnimation::Input input)
{
    if (Fade* running = Fade::runningOn(view))
        running->cancel();
    new Fade(view, to, seconds, std::move(then), input);
}

} // namespace

void DXViewAnimation::fadeInAnimationWithView(QWidget* view, double seconds, std::function<void()> then, Input input)
{
    startFade(view, 1, seconds, std::move(then), input);
}

void DXViewAnimation::fadeOutAnimationWithView(QWidget* view, double seconds, std::function<void()> then, Input input)
{
    startFade(view, 0, seconds, std::move(then), input);
}

void DXViewAnimation::stop(QWidget* view)
{
    if (Fade* running = Fade::runningOn(view))
        running->cancel();
    if (qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()))
        view->setGraphicsEffect(nullptr);
}

bool DXViewAnimation::isAnimating(const QWidget* view)
{
    return view ? Fade::runningOn(view) != nullptr : g_running > 0;
}

bool DXViewAnimation::holdsInput(const QWidget* window)
{
    return InputHold::shared().holds(window);
}

ContentSwap::ContentSwap(QWidget* container, std::function<void(int page)> show)
    : QObject(container), m_container(container), m_show(std::move(show))
{}

void ContentSwap::showPage(int page, bool animated)
{
    if (page == m_target && (m_isSwapping || page == m_current))
        return;
    m_target = page;
    if (animated && m_isSwapping)
        return;
    if (!animated || m_current == kNoPage || !m_container->isVisible()) {
        DXViewAnimation::stop(m_container);
        m_isSwapping = false;
        m_current = page;
        m_show(page);
        return;
    }
    swap();
}

void ContentSwap::swap()
{
    m_isSwapping = true;
    DXViewAnimation::fadeOutAnimationWithView(m_container, kFadeOutSeconds, [this] {
        if (m_target != m_current)
            m_show(m_current = m_target);
        DXViewAnimation::fadeInAnimationWithView(m_container, kFadeInSeconds, [this] {
            m_isSwapping = false;
            if (m_target != m_current)
                swap();
        });
    });
}
