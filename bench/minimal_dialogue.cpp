// Holds the dialogue that truescore holds for the input
// "0.9\n2147483647\n1\n\n", byte for byte, without reading the answers or
// computing anything: the cost of starting a C++ program, reading four lines
// and writing the same output, against which a whole run of truescore is
// measured.

#include <iostream>
#include <string>

int main()
{
    std::string line;
    std::cout << "信頼性係数 = " << std::flush;
    std::getline(std::cin, line);
    std::cout << "受験者総数N = " << std::flush;
    std::getline(std::cin, line);
    std::cout << "順位k（1：最下位 <= k <= N：最上位）= " << std::flush;
    std::getline(std::cin, line);
    std::cout << "一様分布：　Mean = -12.3    95%Invl = [-18.5, -6.1]\n"
                 "正規分布：　Mean = -6.6    95%Invl = [-12.5, -0.7]\n"
                 "\n"
                 "Enterキーを押して終了。"
              << std::flush;
    std::getline(std::cin, line);
    return 0;
}
