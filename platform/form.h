#pragma once

#include "core/children.h"

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <typeindex>

// A top-level window of the program. Each kind exists once per run: it is made
// and loaded the first time anything uses it (Forms::get), keeps its controls
// while hidden, and stays loaded until the program ends or it is unloaded.
class Form : public QWidget
{
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    // The design-time "Tag" of the window itself.
    QString tag() const;
    void setTag(const QString &tag);

    // Shows the window with no owner and returns once it is hidden or unloaded.
    void showModal();
    // Shows the window and returns at once.
    void showModeless();

    // Outer height in twips, title bar and frame included.
    void setOuterHeight(int twips);

    // What a screen reader calls the window: a window unless said otherwise
    // before it is first shown (a dialog for those that take input modally).
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    void setAccessibleRole(QAccessible::Role role) { m_accessibleRole = role; }

    // A control of the design; a wrong name stops the program (children.h).
    template <class T = QWidget> T *control(const QString &name) const
    {
        return Children::require<T>(this, name);
    }

signals:
    void hidden();

protected:
    // The window's load handler: runs once, when the window is first used.
    virtual void Form_Load() {}

    // A fixed dialog frame: caption and close box, no resizing, minimizing or
    // maximizing by the user; only the program sets the height.
    void setFixedDialogFrame();

    // Hidden by the program, the window gives back its native window and
    // backing store (and those of its hidden popups); its widgets and their
    // values stay, and showing it makes them again.
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // Escape does what the close box does, where closing only closes.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyOuterHeight();
    void releaseNativeWindow();

    int m_outerHeightTwips = 0;
    QAccessible::Role m_accessibleRole = QAccessible::Window;
    friend class Forms;
};

// The program's loaded windows, in the order they were loaded.
class Forms
{
public:
    template <class F> static F &get()
    {
        if (Form *f = find(typeid(F)))
            return static_cast<F &>(*f);
        auto *f = new F;
        add(typeid(F), f);
        prepare(f);
        static_cast<Form *>(f)->Form_Load();
        return *f;
    }

    template <class F> static bool isLoaded() { return find(typeid(F)) != nullptr; }

    // A window made by its caller (from a design read at run time), loaded
    // as Forms::get loads one: prepared, loaded, then kept in the list.
    template <class F> static F &adopt(F *f)
    {
        add(std::nullopt, f);
        prepare(f);
        static_cast<Form *>(f)->Form_Load();
        return *f;
    }

    static QList<Form *> loaded();

    // Unloads one window: it is hidden and destroyed; the next use makes it afresh.
    static void unload(Form *form);
    static void unloadAll();

private:
    // What the design names and the machine resolves: faces and pictures.
    static void prepare(Form *form);
    static Form *find(std::type_index kind);
    static void add(std::optional<std::type_index> kind, Form *form);
};

// Pixels of this screen for a length in twips.
constexpr int twipsToPixels(int twips)
{
    return twips / 15;
}
