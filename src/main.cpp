#include "ui/sorvane_app.h"

int main(int argc, char* argv[]) {
    sorvane::CSorvaneApp app(argc, argv);
    return app.InitInstance();
}
