#pragma once

// Property declarations for State. Three write kinds exist:
// - read-only: READ only; whoever changes the source emits the change signal;
// - setter:    setX() assigns and emits every time (QML writes go through it too);
// - member:    a public field m_x; a QML write compares first and emits only on a
//              change, native code assigns the field and emits xChange() itself.
// Every property x has the argument-less NOTIFY signal xChange().

#define STATE_MEMBER(Type, name, Name)                                                   \
    Q_PROPERTY(Type name READ name WRITE write##Name NOTIFY name##Change)                \
public:                                                                                  \
    Type m_##name{};                                                                     \
    Type name() const { return m_##name; }                                               \
    void write##Name(const Type& value)                                                  \
    {                                                                                    \
        if (m_##name == value)                                                           \
            return;                                                                      \
        m_##name = value;                                                                \
        emit name##Change();                                                             \
    }                                                                                    \
    Q_SIGNAL void name##Change();                                                        \
                                                                                         \
public:

#define STATE_SETTER(Type, name, Name)                                                   \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Change)                  \
private:                                                                                 \
    Type m_##name{};                                                                     \
                                                                                         \
public:                                                                                  \
    Type name() const { return m_##name; }                                               \
    void set##Name(const Type& value)                                                    \
    {                                                                                    \
        m_##name = value;                                                                \
        emit name##Change();                                                             \
    }                                                                                    \
    Q_SIGNAL void name##Change();                                                        \
                                                                                         \
public:

// A setter-kind property whose setter does more than assign; State.cpp defines it.
#define STATE_SETTER_CUSTOM(Type, name, Name)                                            \
    Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Change)                  \
private:                                                                                 \
    Type m_##name{};                                                                     \
                                                                                         \
public:                                                                                  \
    Type name() const { return m_##name; }                                               \
    void set##Name(const Type& value);                                                   \
    Q_SIGNAL void name##Change();                                                        \
                                                                                         \
public:

// Read-only: the accessor is defined in State.cpp.
#define STATE_READONLY(Type, name)                                                       \
    Q_PROPERTY(Type name READ name NOTIFY name##Change)                                  \
public:                                                                                  \
    Type name() const;                                                                   \
    Q_SIGNAL void name##Change();                                                        \
                                                                                         \
public:
