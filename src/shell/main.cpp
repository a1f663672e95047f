// tkdesk: the counter program (start-up is being built).
int main() { return 1; }
