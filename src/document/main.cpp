// (being written: start-up)
int main() { return 0; }
