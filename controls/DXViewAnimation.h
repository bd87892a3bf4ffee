#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

/// Fades of a single view, for panels that change their content.
///
/// A fade never waits in an event loop of its own: it returns at once, and what follows it runs when it ends. Meanwhile
/// the user's input to the view's window waits: clicks and the wheel are dropped, so that nothing acts on a view that
/// is going away, and keys are handed to their receiver once the fade has ended. Input that the program itself sends is
/// never held. A new fade of the same view replaces the running one, which then never reaches its end.
class DXViewAnimation {
public:
    /// Whether the user's input waits while the fade runs.
    enum class Input { Held, Free };

    /// Fades the view in or out over the duration, then calls `then` if the view still exists. A view that has faded
    /// out stays transparent until it is faded in or `stop` is called.
    static void fadeInAnimationWithView(QWidget* view, double seconds, std::function<void()> then = {},
                                        Input input = Input::Held);
    static void fadeOutAnimationWithView(QWidget* view, double seconds, std::function<void()> then = {},
                                         Input input = Input::Held);

    /// Ends any fade of the view where it is, without its continuation, and makes the view opaque again.
    static void stop(QWidget* view);

    /// Whether a fade of this view, or of any view when it is null, is running.
    static bool isAnimating(const QWidget* view = nullptr);

    /// Whether the user's input to the window is being held.
    static bool holdsInput(const QWidget* window);
};

/// Shows one of a panel's pages at a time, fading the old one out over 0.1 s and the new one in over 0.2 s. The panel's
/// own `show` makes the swap: it shows the page in the container (hiding the others) and fits the window. A request
/// while a swap runs only changes where that swap ends, so a quick succession of pages never runs two swaps at once.
class ContentSwap : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoPage = -1;
    static constexpr double kFadeOutSeconds = 0.1;
    static constexpr double kFadeInSeconds = 0.2;

    /// Belongs to the container, which it fades.
    ContentSwap(QWidget* container, std::function<void(int page)> show);

    /// Shows the page: at once when `animated` is off or the container shows nothing yet or is not on screen, else
    /// through the fades. Nothing happens when the page is shown already and no other is on its way.
    void showPage(int page, bool animated = true);

    /// The page shown, or the one on its way.
    int target() const { return m_target; }
    /// The page shown just now.
    int current() const { return m_current; }
    bool isSwapping() const { return m_isSwapping; }

private:
    void swap();

    QWidget* const m_container;
    const std::function<void(int)> m_show;
    int m_current = kNoPage;
    int m_target = kNoPage;
    bool m_isSwapping = false;
};
