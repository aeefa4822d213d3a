#pragma once
// A control array: the controls of one kind on a window, addressed by index. Item 0 is the
// hidden template; item i is loaded from it (made by the array's factory, hidden, with the
// template's settings) and unloaded again. An unloaded control is hidden at once and deleted
// later, never inside one of its own event handlers.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

template <class T>
class Steuerelementfeld {
public:
    // Makes a control with the template's settings on the parent.
    using Fabrik = std::function<T *(QWidget *Eltern)>;

    // Sets the parent and the factory and makes the hidden template, item 0.
    void Erzeuge(QWidget *Eltern, Fabrik fabrik)
    {
        m_eltern = Eltern;
        m_fabrik = std::move(fabrik);
        m_items.clear();
        m_items.emplace_back(neu());
    }

    // Item i, or null when it is not loaded.
    T *operator()(int i) const
    {
        if (i < 0 || std::size_t(i) >= m_items.size())
            return nullptr;
        return m_items[std::size_t(i)].data();
    }
    bool IstGeladen(int i) const { return operator()(i) != nullptr; }

    // Loads item i (1 or more) from the template, hidden. An item already loaded is returned as
    // it is.
    T *Load(int i)
    {
        if (i < 1 || !m_fabrik)
            return nullptr;
        if (std::size_t(i) >= m_items.size())
            m_items.resize(std::size_t(i) + 1);
        if (!m_items[std::size_t(i)]) {
            T *c = neu();
            // A control that reports its index learns it here.
            if constexpr (requires { c->SetzeIndex(i); }) {
                if (c)
                    c->SetzeIndex(i);
            }
            m_items[std::size_t(i)] = c;
        }
        return m_items[std::size_t(i)].data();
    }

    // Unloads item i; the template stays.
    void Unload(int i)
    {
        T *c = i >= 1 ? operator()(i) : nullptr;
        if (!c)
            return;
        m_items[std::size_t(i)].clear();
        c->hide();
        c->deleteLater();
    }

    // The highest loaded index; 0 when only the template is there.
    int UBound() const
    {
        for (std::size_t i = m_items.size(); i-- > 1;) {
            if (m_items[i])
                return int(i);
        }
        return 0;
    }

private:
    T *neu()
    {
        T *c = m_fabrik ? m_fabrik(m_eltern) : nullptr;
        if (c)
            c->hide();
        return c;
    }

    QWidget *m_eltern = nullptr;
    Fabrik m_fabrik;
    std::vector<QPointer<T>> m_items;
};
