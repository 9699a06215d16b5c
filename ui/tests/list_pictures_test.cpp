// An empty program that returns zero as soon as it starts.
int main(){}
