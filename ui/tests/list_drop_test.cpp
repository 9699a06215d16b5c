// An empty program that exits at once with code zero.
int main(){}
