/* echo-reference: the plainest server of the echo protocol, the yardstick for echomat in
 * echo-vs-iperf.sh. One thread per connection, blocking sockets, TCP_NODELAY: read the 4-byte
 * little-endian length and the payload into one buffer, write the whole block back.
 *   echo-reference [--max-block BYTES]     listens on 0.0.0.0:4660 until killed */
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static int32_t max_block = 64 << 20;

static int read_all(int fd, unsigned char* to, size_t n)
{
    while (n > 0) {
        ssize_t got = recv(fd, to, n, 0);
        if (got <= 0)
            return -1;
        to += got;
        n -= (size_t)got;
    }
    return 0;
}

static void* serve(void* arg)
{
    int fd = (int)(intptr_t)arg;
    unsigned char* block = NULL;
    size_t capacity = 0;
    unsigned char head[4];
    while (read_all(fd, head, 4) == 0) {
        int32_t length = (int32_t)((uint32_t)head[0] | (uint32_t)head[1] << 8 |
                                   (uint32_t)head[2] << 16 | (uint32_t)head[3] << 24);
        if (length < 0 || length > max_block)
            break;
        if (length == 0)
            continue;
        if (capacity < (size_t)length + 4) {
            unsigned char* grown = realloc(block, (size_t)length + 4);
            if (!grown)
                break;
            block = grown;
            capacity = (size_t)length + 4;
        }
        memcpy(block, head, 4);
        if (read_all(fd, block + 4, (size_t)length) != 0 ||
            send(fd, block, (size_t)length + 4, MSG_NOSIGNAL) < 0)
            break;
    }
    free(block);
    close(fd);
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--max-block") == 0)
        max_block = atoi(argv[2]);
    else if (argc != 1) {
        fputs("usage: echo-reference [--max-block BYTES]\n", stderr);
        return 2;
    }
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in address = {
        .sin_family = AF_INET, .sin_port = htons(4660), .sin_addr.s_addr = htonl(INADDR_ANY)};
    if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0) {
        perror("echo-reference: cannot listen on TCP port 4660");
        return 1;
    }
    for (;;) {
        int fd = accept(listener, NULL, NULL);
        if (fd < 0)
            continue;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        pthread_t thread;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attributes, 64 * 1024);
        if (pthread_create(&thread, &attributes, serve, (void*)(intptr_t)fd) != 0)
            close(fd);
        pthread_attr_destroy(&attributes);
    }
}
