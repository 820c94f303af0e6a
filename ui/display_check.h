#pragma once

// Whether every windowing platform Qt would try can reach no display: no X
// server and no Wayland compositor answers. Qt itself then aborts with a
// message about its platform plugins that suggests reinstalling, which is
// not what is wrong. Any other platform counts as reachable, so that its own
// failures keep Qt's own message.
//
// The check keeps the connection it made to an X server until release():
// an X server that has no other client, such as a fresh Xvfb, resets when
// its last client leaves, and Qt's own connection, made just after, would
// meet it resetting and fail.
class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    bool noneReachable() const { return noneReachable_; }
    // Once Qt holds its own connection.
    void release();

private:
    void *connection_ = nullptr;
    void (*disconnect_)(void *) = nullptr;
    bool noneReachable_ = false;
};
