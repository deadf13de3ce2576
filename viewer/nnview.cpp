// nnview: pictures of what the lab's programs write. Learning curves
// (--curve files), Hinton diagrams of networks (--save-net files and
// hiddenmap's weights.out), hiddenmap's hidden codes (hidacts.out with
// outnodes.out), from a --states file, the codes of a layer clustered
// into a tree or projected on their principal components, and the decision
// maps of two-input networks (--map files), and where a sequence
// experiment's error falls (--error-trace files), drawn in the terminal or
// written as SVG.
#include <getopt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nnstreams.h"
#include "nnviewcluster.h"
#include "nnviewdraw.h"
#include "nnviewio.h"
#include "nnviewmap.h"
#include "nnviewmaprun.h"
#include "nnviewpca.h"
#include "nnviewsvg.h"
#include "nnviewtrace.h"
#include "nnviewwatch.h"

#ifndef NN_VERSION
// The build may define NN_VERSION; without it the program still compiles and --version prints
// unknown.
#define NN_VERSION "unknown"
#endif

using namespace nnview;

// Printed whole by --help. The limits, defaults and exit statuses told here are set elsewhere, in
// WidthOf, ParseOptions, TraceCommand, Usage and Fault, so a change there needs its change here
// too.
static const char HELP[] =
    "nnview: pictures of the files the lab's programs write.\n"
    "\n"
    "Usage: nnview curve FILE... [--log] [--column NAME]\n"
    "       nnview net FILE\n"
    "       nnview codes HIDACTS [OUTNODES] | nnview codes STATES\n"
    "       nnview cluster STATES [--layer L] [--by symbol]\n"
    "       nnview pca STATES [--layer L] [--by symbol]\n"
    "       nnview trace TRACE [--test] [--from K] [--count N]\n"
    "                          [--by symbol|position] [--period N]\n"
    "       nnview watch [--transcript FILE] [VIEW OPTIONS] -- PROGRAM [OPTIONS]\n"
    "       nnview screen CURVE [NETWORK]\n"
    "       nnview map MAP|NETWORK [--output K] [--data DIR]\n"
    "\n"
    "  curve  the learning curve of each FILE written with --curve, overlaid:\n"
    "         sse against pass (clusternet: changed winners), or --column NAME;\n"
    "         --log draws the values on a log scale\n"
    "  net    a Hinton diagram of a network saved with --save-net (or of\n"
    "         hiddenmap's weights.out): one square per weight, its area by the\n"
    "         weight's size against the layer's largest, filled when positive,\n"
    "         hollow when negative; the threshold set apart; units whose inputs\n"
    "         lie on a grid (gridspot, clusternet) drawn as maps of that grid; a\n"
    "         network with context units: layer 1's weights from the inputs (i0...)\n"
    "         and then from the context (c0...), and the context's states\n"
    "  codes  hiddenmap's hidden code of each row (hidacts.out) as shaded cells,\n"
    "         with the output code (outnodes.out) beside it; or, from a file any\n"
    "         program writes with --states, the hidden and output states of each\n"
    "         row of its last pass and test pass\n"
    "  cluster the rows' codes in layer L of a --states file (0 the inputs; by\n"
    "         default the last hidden layer) clustered hierarchically by average\n"
    "         linkage on Euclidean distance (two clusters' distance: the mean\n"
    "         distance between a row of one and a row of the other), drawn as a\n"
    "         tree with the distance of each join on a scale; rows labelled by\n"
    "         number, and by class where the file has classes (and by input symbol\n"
    "         in a states file of sequences, whose context units c<u> are no\n"
    "         layer's); --by symbol averages the codes of each input symbol over\n"
    "         the lines and clusters the symbols, a leaf each\n"
    "  pca    the same codes projected on their first two principal components,\n"
    "         a point per row, with each component's share of the variance (its\n"
    "         sign: its largest coordinate positive), and every row's coordinates.\n"
    "         Both say which rows of which pass they were given: analyse the\n"
    "         states of a --load-net NET --passes 0 run, which hold every row once;\n"
    "         --by symbol projects each input symbol's mean code, a point each\n"
    "  trace  where a sequence experiment's error falls, from its --error-trace\n"
    "         file: the error of each presentation of the last training pass (of\n"
    "         the test pass with --test) against time, its goal's symbol under it,\n"
    "         presentations K (--from, default 0) on, N of them (--count; by\n"
    "         default what fits the width, 80 in SVG; more go on under); --by\n"
    "         symbol: the mean error by goal symbol, a bar each with its count;\n"
    "         --by position: the mean error by the goal's place in its word (0\n"
    "         where it begins one, by the trace's onsets), or with --period N by\n"
    "         the presentation's place in its sequence modulo N\n"
    "  watch  runs PROGRAM (a lab program beside nnview, or a path) in the\n"
    "         current folder with --no-wait and draws its training live: the\n"
    "         curve so far, the network's Hinton diagram, the pass and the latest\n"
    "         sse and rows right (clusternet: wins per unit, changed winners),\n"
    "         redrawn a few times a second; the final picture stays, then what\n"
    "         the program said on standard error; nnview exits with its status.\n"
    "         The network is saved every K passes (--every K; nnview gives\n"
    "         K = passes / 50, at least 1, unless the options give it); a\n"
    "         --curve or --save-net among the options is followed, not replaced.\n"
    "         The transcript goes to --transcript FILE, or is discarded. Ctrl-C\n"
    "         ends both. Standard output must be a terminal. --transcript,\n"
    "         --width and --ascii may also stand among the program's OPTIONS:\n"
    "         they are nnview's, but for those after a second -- (which is\n"
    "         not passed on)\n"
    "  screen the picture watch ends with, drawn from a run's curve and network\n"
    "  map    the outputs of a network of two inputs over the input plane, from\n"
    "         a file a program wrote with --map: shades of the output (of output\n"
    "         K with --output K), or, for several outputs, the class of the\n"
    "         highest one; the training rows marked by their goals. Given a\n"
    "         network saved with --save-net, its program (beside nnview) tries it\n"
    "         with --passes 0 --map on links to the pattern files it reads from\n"
    "         --data DIR (default the current folder); watch shows the map too\n"
    "\n"
    "Options:\n"
    "  --svg OUT.svg  write the picture to OUT.svg (standalone SVG) instead\n"
    "  --ascii        draw with plain ASCII instead of block characters\n"
    "  --width N      columns to fit (default: the terminal's, else 80)\n"
    "  -h, --help     print this text;  --version  print the version\n"
    "Colour is used only when standard output is a terminal and NO_COLOR is unset.\n"
    "\n"
    "Exit status: 0; 1 when a file cannot be read or is not what it should be;\n"
    "2 for a usage error.\n";

// Returns 2 so that a caller can write return Usage(...) and have the message and the exit status
// in one step. It is for a command line that asks for something wrong, even where that shows only
// after the file was read, as with a layer the file does not hold.
static int Usage(const std::string& Message) {
  std::fprintf(stderr, "nnview: %s (see nnview --help)\n", Message.c_str());
  return 2;
}

// The counterpart of Usage for files that cannot be read, written or drawn: status 1, and no
// pointer to --help, as the options are not what is wrong.
static int Fault(const std::string& Message) {
  std::fprintf(stderr, "nnview: %s\n", Message.c_str());
  return 1;
}

// Writes the picture to standard output or to SvgFile; 0, or 1 after telling
// what failed.
// A failed write to standard output is told once, as nnview ends.
static int Emit(const std::string& Picture, const char* SvgFile) {
  // The result of this fwrite is not looked at here: a failure stays marked on the stream, and
  // main passes the status through nn::StandardOutputChecked at the end.
  if (SvgFile == nullptr) {
    std::fwrite(Picture.data(), 1, Picture.size(), stdout);
    return 0;
  }
  // Opening with "w" empties a file that exists. The picture is already complete in memory by now,
  // so an input that could not be read leaves an earlier SVG as it was.
  std::FILE* Out = std::fopen(SvgFile, "w");
  if (Out == nullptr) return Fault(std::string("cannot create ") + SvgFile + ": " + std::strerror(errno));
  // Cleared so that a reason left over from an earlier call is not told as the cause of a failed
  // write.
  errno = 0;
  // A short picture may sit wholly in the stream's buffer after fwrite, so the flush is what
  // brings out an error such as a full disk while errno still tells it.
  bool Written = std::fwrite(Picture.data(), 1, Picture.size(), Out) == Picture.size() && std::fflush(Out) == 0;
  // Kept before fclose, which may set errno itself.
  int Reason = errno;
  // The file is closed whether or not the write went well, but a failing close gives the reason
  // only when nothing failed before it: the first failure is the one told.
  if (std::fclose(Out) != 0 && Written) {
    Written = false;
    Reason = errno;
  }
  // A failure that left errno at 0 is told as an input/output error, rather than as strerror(0),
  // which would read like success.
  if (!Written) return Fault(std::string("cannot write ") + SvgFile + ": " + std::strerror(Reason != 0 ? Reason : EIO));
  return 0;
}

// What the options say, whatever the picture.
struct ViewOptions {
  // The values set here and below mean "not given", and View relies on them to refuse an option
  // that does not belong to the picture. Each must therefore lie outside what the option accepts:
  // --layer 0 and --from 0 are valid, so those start at -1, while --count and --period begin at 1
  // and can start at 0.
  Style S;
  // The char pointers in this struct own nothing: they point into the words that were parsed,
  // which must outlive the struct's use.
  const char* SvgFile = nullptr;
  const char* Transcript = nullptr;
  bool Log = false, WidthGiven = false;
  std::string Column;
  int Layer = -1;              // --layer: -1 for the last hidden layer
  std::string By;              // --by: "symbol" or "position"; empty: none
  long From = -1, Count = 0;   // --from K, --count N (-1, 0: not given)
  long Period = 0;             // --period N; 0: not given
  bool Test = false;           // --test
  int Output = -1;             // --output K; -1: the picture's own choice
  const char* Data = nullptr;  // --data DIR
};

// The value of --width, or 0 when it is not a whole number from 20 to 1000.
static int WidthOf(const char* Text) {
  char* End = nullptr;
  errno = 0;
  const long w = std::strtol(Text, &End, 10);
  // strtol alone would take leading blanks and a sign, so the first character must be a digit: "
  // 80" and "+80" give 0, and so does an empty text. "80x" fails on what is left at End, and a
  // number too large for long on errno. As 0 is below the least width, it can stand for every
  // refusal.
  if (*Text < '0' || *Text > '9' || *End != '\0' || errno != 0 || w < 20 || w > 1000) return 0;
  return static_cast<int>(w);
}

// The usage error of the option getopt_long could not take.
static int BadOption(char** argv) {
  // For an unknown short option optopt holds its character. It is named from there because
  // argv[optind - 1] need not be its word: in "-xh" getopt_long has not yet moved past the word
  // when it stops at x.
  if (optopt > 0 && optopt < 128) return Usage(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
  // For long options optopt is 0 when the name is unknown, and the option's own number when it was
  // given a value it does not take: --ascii=1 leaves 1001 there and is told as "option '--ascii=1'
  // takes no value".
  return Usage(std::string(optopt != 0 ? "option '" : "unknown option '") + argv[optind - 1] +
               (optopt != 0 ? "' takes no value" : "'"));
}

// Reads the options into V; -1 to go on, else nnview's exit status (after
// --help, --version or a usage error).
static int ParseOptions(int argc, char** argv, ViewOptions& V) {
  // The numbers start at 1000 to stay clear of the character codes getopt_long returns for short
  // options, ':' and '?'. BadOption needs this too, as it takes an optopt below 128 for a
  // character.
  enum {
    SVG = 1000,
    ASCII,
    WIDTH,
    LOG,
    COLUMN,
    HELPOPT,
    VERSION,
    TRANSCRIPT,
    LAYER,
    OUTPUT,
    DATA,
    BY,
    FROM,
    COUNT,
    PERIOD,
    TEST
  };
  // The row of zeros at the end is how getopt_long finds the table's end, so new options go before
  // it. A new option also needs its number in the enum and its case in the switch, else it falls
  // to BadOption.
  static const option Options[] = {{"svg", required_argument, nullptr, SVG},
                                   {"ascii", no_argument, nullptr, ASCII},
                                   {"width", required_argument, nullptr, WIDTH},
                                   {"log", no_argument, nullptr, LOG},
                                   {"column", required_argument, nullptr, COLUMN},
                                   {"transcript", required_argument, nullptr, TRANSCRIPT},
                                   {"layer", required_argument, nullptr, LAYER},
                                   {"help", no_argument, nullptr, HELPOPT},
                                   {"output", required_argument, nullptr, OUTPUT},
                                   {"data", required_argument, nullptr, DATA},
                                   {"version", no_argument, nullptr, VERSION},
                                   {"by", required_argument, nullptr, BY},
                                   {"from", required_argument, nullptr, FROM},
                                   {"count", required_argument, nullptr, COUNT},
                                   {"period", required_argument, nullptr, PERIOD},
                                   {"test", no_argument, nullptr, TEST},
                                   {nullptr, 0, nullptr, 0}};
  // Reads a whole number from Least to Most into Value, and leaves Value alone when it refuses.
  // The callers keep Most at or below 2147483647, so the cast to long loses nothing even where
  // long has 32 bits.
  const auto Whole = [](const char* Text, unsigned long long Least, unsigned long long Most, long& Value) {
    unsigned long long v = 0;
    if (!nn::ParseCount(Text, Most, v) || v < Least) return false;
    Value = static_cast<long>(v);
    return true;
  };
  // getopt_long's own messages are turned off, so that each error is told once, in the form Usage
  // gives it.
  opterr = 0;
  // The leading ':' makes a missing value come back as ':' instead of '?', which keeps it apart
  // from an unknown option. By default GNU getopt_long moves the words that are no options to the
  // end, so "curve a --log b" works; it stops at "--", which keeps the options of a watched
  // program out of this loop. Afterwards optind is at the first word left.
  for (int Opt; (Opt = getopt_long(argc, argv, ":h", Options, nullptr)) != -1;) {
    switch (Opt) {
      case SVG:
        if (*optarg == '\0') return Usage("--svg: the file name is empty");
        V.SvgFile = optarg;
        break;
      case ASCII:
        V.S.Ascii = true;
        break;
      case WIDTH:
        // A refused width is stored as 0 for a moment, but the return just below ends the run
        // before anything could draw with it.
        V.S.Width = WidthOf(optarg);
        if (V.S.Width == 0)
          return Usage(std::string("--width: '") + optarg + "' is not a whole number from 20 to 1000");
        // Tells View not to put the terminal's width in place of this one.
        V.WidthGiven = true;
        break;
      case LOG:
        V.Log = true;
        break;
      case COLUMN:
        V.Column = optarg;
        break;
      case LAYER:
        // Only the general limit is tested here; whether the file has such a layer is known once
        // it is read, in AnalysisCommand. The same goes for --output and MapCommand.
        if (!nn::ParseCount(optarg, 64, V.Layer))
          return Usage(std::string("--layer: '") + optarg + "' is not a layer number");
        break;
      case TRANSCRIPT:
        if (*optarg == '\0') return Usage("--transcript: the file name is empty");
        V.Transcript = optarg;
        break;
      case OUTPUT:
        if (!nn::ParseCount(optarg, 63, V.Output))
          return Usage(std::string("--output: '") + optarg + "' is not an output's number from 0 to 63");
        break;
      case DATA:
        if (*optarg == '\0') return Usage("--data: the folder name is empty");
        V.Data = optarg;
        break;
      case BY:
        // Both words pass here for whatever picture; View refuses --by where it has no meaning,
        // and AnalysisCommand refuses position.
        if (std::strcmp(optarg, "symbol") != 0 && std::strcmp(optarg, "position") != 0)
          return Usage(std::string("--by: '") + optarg + "' is not symbol or position");
        V.By = optarg;
        break;
      case FROM:
        if (!Whole(optarg, 0, 2147483647ULL, V.From))
          return Usage(std::string("--from: '") + optarg + "' is not a presentation's number (0 or more)");
        break;
      case COUNT:
        if (!Whole(optarg, 1, 1000000, V.Count))
          return Usage(std::string("--count: '") + optarg + "' is not a whole number from 1 to 1000000");
        break;
      case PERIOD:
        if (!Whole(optarg, 1, 1000, V.Period))
          return Usage(std::string("--period: '") + optarg + "' is not a whole number from 1 to 1000");
        break;
      case TEST:
        V.Test = true;
        break;
      case 'h':
      case HELPOPT:
        // Ends the parsing at once, so the order of the words counts: "--help --width 5" prints
        // the help and gives 0, while "--width 5 --help" is a usage error and gives 2.
        std::fputs(HELP, stdout);
        return 0;
      case VERSION:
        std::printf("nnview (neural-network lab) %s\n", NN_VERSION);
        return 0;
      case ':':
        // Only a last word can lack its value, and -h takes none, so argv[optind - 1] is the long
        // option itself.
        return Usage(std::string(argv[optind - 1]) + " needs a value");
      default:
        return BadOption(argv);
    }
  }
  // -1 cannot be mistaken for an exit status, so callers test for 0 or more: a 0 from --help must
  // end the run as well.
  return -1;
}

// nnview's own path, where the lab's programs are looked for.
static std::string SelfPath(const char* Argv0) {
  char Self[4096];
  // readlink writes no terminating zero, so the string is built from the length it returns. Where
  // the link cannot be read, the name nnview was called by has to do.
  const ssize_t n = readlink("/proc/self/exe", Self, sizeof Self - 1);
  return n > 0 ? std::string(Self, static_cast<size_t>(n)) : std::string(Argv0);
}

// watch's own options may also stand among the program's, as ./lab watch
// passes them on (watch::SplitWatchWords).
static int WatchCommand(const std::vector<std::string>& Args, ViewOptions V, const char* Argv0) {
  // V is this function's own copy, so the second parse below adds to the options given before the
  // "--" and, for one given in both places, the later value wins.
  if (V.SvgFile != nullptr) return Usage("watch draws in the terminal: --svg is for the other pictures");
  if (Args.empty()) return Usage("watch: name the program to run, after --");
  // Args[0] is the program, so the split starts at the word after it. Words must live until Watch
  // returns: after the second parse V.Transcript may point into one of its strings.
  watch::WatchWords Words = watch::SplitWatchWords(std::vector<std::string>(Args.begin() + 1, Args.end()));
  if (!Words.Own.empty()) {
    // getopt_long takes the first word for the program's name and skips it, so a name has to stand
    // there before the options.
    std::vector<char*> Argv{const_cast<char*>(Argv0)};
    for (std::string& A : Words.Own) Argv.push_back(A.data());
    // The array ends in a null pointer as main's argv does, and the count passed below leaves it
    // out.
    Argv.push_back(nullptr);
    // 0 rather than 1: in the GNU library this also resets the scanning state kept from the first
    // parse.
    optind = 0;  // getopt_long starts afresh on these
    if (const int Exit = ParseOptions(static_cast<int>(Argv.size()) - 1, Argv.data(), V); Exit >= 0) return Exit;
  }
  return Watch(SelfPath(Argv0), Args[0], Words.Theirs, V.S, V.WidthGiven, V.Transcript);
}

static int ScreenCommand(const std::vector<std::string>& Args, const ViewOptions& V) {
  if (Args.empty() || Args.size() > 2) return Usage("screen: name a curve file and, if you like, a network file");
  WatchState W;
  std::string Error;
  // Each line goes through AddCurveLine, with Last passed along, so W is built up line by line
  // before it is drawn.
  auto Add = [&](const std::string& Line, bool Last) { AddCurveLine(W, Line, Last); };
  if (!ForEachLine(Args[0], nn::CURVELINE, "a learning curve", Add, Error)) return Fault(Error);
  if (W.Series.Columns.empty()) return Fault(Args[0] + ": no column names: not a learning curve");
  if (Args.size() > 1) {
    if (!ReadNetwork(Args[1], W.Net, Error)) return Fault(Error);
    W.HaveNet = true;
  }
  // The program's name is the first word of About: "xor --seed 3" gives "xor". Without a blank,
  // find returns npos and substr takes the whole text.
  W.Program = W.Series.About.substr(0, W.Series.About.find(' '));
  const std::string Screen = DrawScreen(W, V.S, 0);
  // Unlike the other pictures, the SVG here is made from the text DrawScreen has already drawn, so
  // both forms show the same screen.
  return Emit(V.SvgFile ? SvgScreen(Screen, V.S) : Screen, V.SvgFile);
}

static int CurveCommand(const std::vector<std::string>& Args, const ViewOptions& V) {
  if (Args.empty()) return Usage("curve: name at least one curve file");
  std::vector<Curve> Curves(Args.size());
  // For each file, the index of the column drawn. The same name may stand at a different index in
  // each file, so every curve needs its own entry.
  std::vector<int> Columns;
  std::string Error;
  for (size_t i = 0; i < Args.size(); i++) {
    if (!ReadCurve(Args[i], Curves[i], Error)) return Fault(Error);
    // Told on standard error, so that it does not get into a picture sent to a file or a pipe.
    if (!Curves[i].Note.empty()) std::fprintf(stderr, "nnview: note: %s\n", Curves[i].Note.c_str());
    const int c = CurveColumn(Curves[i], V.Column);
    if (c < 0) return Fault(Args[i] + ": no column named '" + V.Column + "'");
    // The curves share one picture, so names are compared, not indices: "sse" in column 1 of one
    // file and column 2 of another is fine, "sse" against "changed" is not. The first file has
    // nothing to be compared with, as Columns is still empty.
    if (!Columns.empty() && Curves[i].Columns[c] != Curves[0].Columns[Columns[0]])
      return Fault(Args[i] + ": its curve is of '" + Curves[i].Columns[c] + "', the first file's of '" +
                   Curves[0].Columns[Columns[0]] + "'; choose one with --column");
    Columns.push_back(c);
  }
  return Emit(V.SvgFile ? SvgCurves(Curves, Columns, V.Log) : DrawCurves(Curves, Columns, V.Log, V.S), V.SvgFile);
}

static int NetCommand(const std::vector<std::string>& Args, const ViewOptions& V) {
  if (Args.size() != 1) return Usage("net: name one network file");
  Network N;
  std::string Error;
  if (!ReadNetwork(Args[0], N, Error)) return Fault(Error);
  return Emit(V.SvgFile ? SvgNetwork(N) : DrawNetwork(N, V.S), V.SvgFile);
}

static int CodesCommand(const std::vector<std::string>& Args, const ViewOptions& V) {
  if (Args.empty() || Args.size() > 2)
    return Usage("codes: name hidacts.out and, if you like, outnodes.out, or a --states file");
  Codes C;
  std::string Error;
  if (!ReadCodes(Args[0], Args.size() > 1 ? Args[1] : "", C, Error)) return Fault(Error);
  return Emit(V.SvgFile ? SvgCodes(C) : DrawCodes(C, V.S), V.SvgFile);
}

// nnview cluster and nnview pca: a layer's codes from a states file.
static int AnalysisCommand(const std::string& Command, const std::vector<std::string>& Args, const ViewOptions& V) {
  if (Args.size() != 1) return Usage(Command + ": name one --states file");
  StateTable T;
  std::string Error;
  if (!ReadStateTable(Args[0], T, Error)) return Fault(Error);
  // Layers count from 0: with T.Layers at 3, --layer 2 is the last one taken and 3 is refused.
  if (V.Layer >= T.Layers)
    return Usage("--layer " + std::to_string(V.Layer) + ": " + Args[0] + " holds layers 0 to " +
                 std::to_string(T.Layers - 1));
  if (V.By == "position") return Usage("--by position is for trace; cluster and pca take --by symbol");
  if (V.By == "symbol" && !HasSymbols(T, Error)) return Usage("--by symbol: " + Error);
  LayerCodes K;
  if (!PickLayer(T, V.Layer < 0 ? DefaultLayer(T) : V.Layer, K, Error)) return Fault(Error);
  // Taken from the table before any averaging, and handed to AveragedBySymbol and to the drawing
  // along with the codes.
  std::vector<std::string> Given = RowsGiven(T);
  // From here on K holds the averaged codes, so the limit on a tree's rows counts those: a file
  // with more rows than MAXTREEROWS can still be clustered by symbol.
  if (V.By == "symbol") K = AveragedBySymbol(T, K, Given);
  if (Command == "pca") {
    // The width is read from the first code, so K must hold at least one here.
    if (K.Codes[0].size() > MAXPCAUNITS)
      return Fault(Args[0] + ": " + K.LayerName + " has " + std::to_string(K.Codes[0].size()) +
                   " units; components are found for at most " + std::to_string(MAXPCAUNITS) +
                   " (name a narrower layer with --layer)");
    Projection P;
    if (!PrincipalComponents(K.Codes, P))
      return Fault(Args[0] + ": the rows' codes in " + K.LayerName + " are all the same: no components");
    return Emit(V.SvgFile ? SvgProjection(K, P, Given) : DrawProjection(K, P, Given, V.S), V.SvgFile);
  }
  if (K.Codes.size() > MAXTREEROWS)
    return Fault(Args[0] + ": " + std::to_string(K.Codes.size()) + " rows; a tree is drawn for at most " +
                 std::to_string(MAXTREEROWS));
  // Only cluster comes this far, as the pca branch above returns in every case.
  const Tree Tr = AverageLinkage(K.Codes);
  return Emit(V.SvgFile ? SvgTree(K, Tr, Given) : DrawTree(K, Tr, Given, V.S), V.SvgFile);
}

// nnview trace: one pass of an error trace, along the presentations or
// as means.
static int TraceCommand(const std::vector<std::string>& Args, const ViewOptions& V) {
  if (Args.size() != 1) return Usage("trace: name one --error-trace file");
  // These two tests need no file, so they come before it is read: options that contradict each
  // other are told even when the file is missing.
  if (!V.By.empty() && (V.From >= 0 || V.Count > 0))
    return Usage("--from and --count are for the error along the presentations, not for --by " + V.By);
  if (V.Period > 0 && V.By == "symbol") return Usage("--period is for --by position, not for --by symbol");
  nn::Trace T;
  std::string Error;
  if (!nn::ReadTrace(Args[0], T, Error)) return Fault(Error);
  const TracePass P = PassOf(Args[0], T, V.Test);
  // The same empty pass is a usage error when --test asked for it, and otherwise a fault of the
  // file.
  if (P.Lines.empty() && V.Test) return Usage("--test: " + Args[0] + " holds no line of a test pass");
  if (P.Lines.empty())
    return Fault(Args[0] + ": no line of the last training pass" +
                 (T.Lines.empty() ? "" : " (the test pass's only: name --test)"));
  const long Lines = static_cast<long>(P.Lines.size());
  if (V.By == "symbol") {
    // Refused only when every goal is "-"; a single symbol among them is enough to go on. P.Lines
    // is not empty here, so all_of cannot hold for want of lines.
    if (std::all_of(P.Lines.begin(), P.Lines.end(), [](const nn::TraceLine& L) { return L.Goal == "-"; }))
      return Usage("--by symbol: " + Args[0] + " has no symbols: its sequences are a table's rows (every goal '-')");
    const Means M = BySymbol(P);
    return Emit(V.SvgFile ? SvgMeans(P, M) : DrawMeans(P, M, V.S), V.SvgFile);
  }
  // --period alone means the same as --by position --period. Onsets are needed only without a
  // period, since a period gives the places by itself.
  if (V.By == "position" || V.Period > 0) {
    if (V.Period == 0 && !HasOnsets(P))
      return Usage("--by position: no goal of " + PassCalled(P) + " in " + Args[0] +
                   " begins a word (it has no onsets): name --period N for the position modulo N");
    const Means M = V.Period > 0 ? ByPeriod(P, V.Period) : ByWordPlace(P);
    return Emit(V.SvgFile ? SvgMeans(P, M) : DrawMeans(P, M, V.S), V.SvgFile);
  }
  // -1, for a --from not given, becomes 0. With 40 presentations, 39 is the last start taken and
  // 40 is refused below.
  const long From = std::max(0L, V.From);
  if (From >= Lines)
    return Usage("--from " + std::to_string(From) + ": " + PassCalled(P) + " of " + Args[0] + " holds " +
                 Counted(static_cast<size_t>(Lines), "presentation") + ", from 0");
  // The first that applies: the count asked for, 80 in an SVG, which has no terminal width to fit,
  // or what fits the columns.
  long Count = V.Count > 0 ? V.Count : V.SvgFile ? 80 : FitsAcross(LayoutOf(P), V.S);
  // Cut to what is left: of 40 presentations, --from 30 with a count of 80 draws 10. From is below
  // Lines, so at least one is left.
  Count = std::min(Count, Lines - From);
  return Emit(V.SvgFile ? SvgTrace(P, From, Count) : DrawTrace(P, From, Count, V.S), V.SvgFile);
}

// The map of a --map file, or of a saved network (made by its program).
static int MapCommand(const std::vector<std::string>& Args, const ViewOptions& V, const char* Argv0) {
  if (Args.size() != 1) return Usage("map: name one map file or one saved network");
  Map M;
  Network N;
  std::string Error;
  // The file is tried as a network first and as a map only when that fails, so for a file that is
  // neither, the second attempt comes last before Error is told. Both ways fill the same M, and
  // what follows need not know which it was.
  if (ReadNetwork(Args[0], N, Error)) {
    // The status is returned as it is, with no message added here. --data counts only on this
    // path, as a map file needs no patterns.
    if (const int Exit = MapOfNetwork(SelfPath(Argv0), Args[0], N, V.Data ? V.Data : ".", M); Exit != 0) return Exit;
  } else if (!ReadMap(Args[0], M, Error)) {
    return Fault(Error);
  }
  // Tested only now because the number of outputs comes with the map. An --output not given stays
  // -1 and goes on to ViewOf.
  if (V.Output >= M.Outputs)
    return Usage("--output " + std::to_string(V.Output) + ": the map has " + std::to_string(M.Outputs) + " output" +
                 (M.Outputs == 1 ? "" : "s") + ", from 0");
  const MapView View = ViewOf(M, V.Output);
  return Emit(V.SvgFile ? SvgMap(M, View) : DrawMap(M, View, V.S), V.SvgFile);
}

static int View(int argc, char** argv) {
  ViewOptions V;
  if (const int Exit = ParseOptions(argc, argv, V); Exit >= 0) return Exit;
  std::vector<std::string> Args(argv + optind, argv + argc);
  if (Args.empty()) return Usage("say what to draw: curve, net, codes, cluster, pca, map, trace, watch or screen");
  const std::string Command = Args[0];
  // With the command's name gone, Args[0] is the first file, or the program for watch, in every
  // function called below.
  Args.erase(Args.begin());

  // Only for the terminal: an SVG keeps the colour and width settings that Style starts with or
  // --width gave.
  if (V.SvgFile == nullptr) {
    V.S.Colour = isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr;
    winsize Size{};
    // Narrower terminals than 20 columns, the least --width takes, are passed over, as is a failed
    // ioctl; Style's own width then stands.
    if (!V.WidthGiven && isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col >= 20)
      V.S.Width = Size.ws_col;
  }
  // These tests stop an option that the chosen picture would silently ignore. They come before the
  // command is looked up, so a misspelt command given with --log is told about --log first.
  if ((V.Log || !V.Column.empty()) && Command != "curve") return Usage("--log and --column are for curves");
  if (V.Transcript != nullptr && Command != "watch") return Usage("--transcript is for watch");
  if (V.Layer >= 0 && Command != "cluster" && Command != "pca") return Usage("--layer is for cluster and pca");
  if ((V.Output >= 0 || V.Data != nullptr) && Command != "map") return Usage("--output and --data are for maps");
  if (!V.By.empty() && Command != "trace" && Command != "cluster" && Command != "pca")
    return Usage("--by is for trace, cluster and pca");
  if ((V.From >= 0 || V.Count > 0 || V.Period > 0 || V.Test) && Command != "trace")
    return Usage("--from, --count, --period and --test are for trace");
  // watch and map also get argv[0], because they run programs that SelfPath helps to find.
  if (Command == "watch") return WatchCommand(Args, V, argv[0]);
  if (Command == "screen") return ScreenCommand(Args, V);
  if (Command == "curve") return CurveCommand(Args, V);
  if (Command == "net") return NetCommand(Args, V);
  if (Command == "codes") return CodesCommand(Args, V);
  if (Command == "cluster" || Command == "pca") return AnalysisCommand(Command, Args, V);
  if (Command == "map") return MapCommand(Args, V, argv[0]);
  if (Command == "trace") return TraceCommand(Args, V);
  return Usage("unknown picture '" + Command + "': curve, net, codes, cluster, pca, map, trace, watch or screen");
}

int main(int argc, char** argv) {
  // Comes before anything is opened: a file opened while a standard descriptor is closed would
  // take its number, and output meant for the terminal could end up in it.
  nn::HoldClosedStreams();
  // Into a file or a pipe, the picture (or the help) is held whole until the
  // end where it can be, so that a write that fails is told with its reason.
  static char Held[1 << 16];
  // setvbuf must come before the first use of stdout, hence before View. The buffer is static
  // because stdout still uses it when it is flushed at exit, after main has returned.
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, Held, _IOFBF, sizeof Held);
  return nn::StandardOutputChecked(View(argc, argv));
}
