// Linked with the whole archive of one layer and only the layers it declares: the program does
// nothing, but it links only when the layer calls nothing above it.
int main() { return 0; }
