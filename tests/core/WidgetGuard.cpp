// Compiled with the core library's settings only; the test expects this to fail.
#include <QWidget>
int main()
{
    QWidget w;
    return 0;
}
