#pragma once

// Whether a change of the editor's text raises the modified mark. It is off while the program
// itself rewrites the editor (restoring a page, loading a file, restyling), so that only the
// user's edits count.
namespace editor {

class ChangeTracking
{
public:
    bool on() const { return m_on; }
    void set(bool on) { m_on = on; }

    // Turns tracking off for a scope and back on at its end, also when the scope is left by an
    // exception (a failed load, a cancelled command).
    class Quiet
    {
    public:
        explicit Quiet(ChangeTracking &tracking)
            : m_tracking(tracking)
        {
            m_tracking.set(false);
        }
        ~Quiet() { m_tracking.set(true); }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        ChangeTracking &m_tracking;
    };

private:
    bool m_on = false; // off until the end of start-up
};

} // namespace editor
