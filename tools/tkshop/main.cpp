// tkshop: shop set-up tool (being built).
int main() { return 1; }
