/* The whole program of the test installers: they are read, never run. */
int start(void)
{
    return 0;
}
