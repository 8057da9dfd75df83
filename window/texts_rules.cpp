/*
 * Holds the two rules texts as fixed lists of lines, one for the board game and one for the path
 * puzzle. Each function builds its list on the first call and hands out a reference to that same
 * list from then on; the two share nothing and can be called in either order. The strings are
 * plain data: nothing here checks the wording against the rules the program plays by, so a change
 * in those rules or in a button's name has to be carried over by hand. Both lists close with two
 * lines that offer the way back, followed by an empty one.
 */
#include "window/texts.h"

// The rules texts, line for line; the indentation is part of the text.

const QStringList& GameRulesLines() {
    // One QStringLiteral is one line of the text, also where the macro is wrapped over several
    // source lines. The entry that starts with "vakje, en kiezen" consists of two adjacent
    // literals without a comma between them, which the compiler joins into one string. Splitting
    // it into two entries would make 39 lines out of 38 and push the two return lines from indices
    // 35 and 36 to 36 and 37. Empty entries are blank lines and count as well.
    static const QStringList lines = {
        QStringLiteral(""),
        QStringLiteral("  Klemwagen"),
        QStringLiteral(""),
        QStringLiteral("  Spelregels"),
        QStringLiteral(""),
        QStringLiteral("  Hieronder volgt een beschrijving van het Telmaris spel t.b.v. de"),
        QStringLiteral("  Prijsvraag 2012 (aflevering januari). We gaan uit van 2 spelers (Rood"),
        QStringLiteral("  en Geel) en een 4x4-bord. De vlakken van het bord worden voor de helft"),
        QStringLiteral("  door Speler Rood en voor de helft door Speler Geel ingekleurd (groen en"),
        QStringLiteral(
            "  blauw). Rood en Geel hebben tevens een auto die zij ergens mogen neerzetten"),
        QStringLiteral(
            "  (niet op hetzelfde vlak) en vervolgens mogen ze aan de auto een richting"),
        QStringLiteral("  meegeven (rechts, links, op, neer). Met de knop \"auto\" en \"weg\" kan"),
        QStringLiteral("  gewisseld worden tussen de twee instellingen."),
        QStringLiteral(""),
        QStringLiteral(
            "  Het spel begint als beide spelers het eens zijn over de opstelling. Er wordt"),
        QStringLiteral(
            "  gedrukt op \"Spel\". De instellingen kunnen niet meer worden gewijzigd. Om de"),
        QStringLiteral(
            "  beurt doen Rood en Geel een zet. Zij verplaatsen de auto naar het aangrenzende"),
        QStringLiteral("  vakje, en kiezen vervolgens uit \"rechtuit\" of \"afslaan\". Bij de "
                       "keuze \"afslaan\""),
        QStringLiteral("  geldt rechtsaf als het vlak groen is, anders linksaf."),
        QStringLiteral(
            "  Vervolgens verandert het vlak van kleur (groen >> blauw en blauw >> groen)."),
        QStringLiteral(""),
        QStringLiteral("  Einde spel:"),
        QStringLiteral(""),
        QStringLiteral(
            "  (1) De speler die als eerste alle velden van het bord heeft bezocht heeft"),
        QStringLiteral("        gewonnen."),
        QStringLiteral(
            "  (2) Het spel is eveneens afgelopen als een speler noodgedwongen zijn auto"),
        QStringLiteral(
            "        buiten het speelveld moet zetten, of op het veld waar op dat ogenblik"),
        QStringLiteral("        de tegenpartij zijn auto heeft staan. De tegenpartij heeft in dit"),
        QStringLiteral("        geval gewonnen."),
        QStringLiteral(""),
        QStringLiteral(
            "  Je kunt zetten ongedaan maken. Uiteraard is dit niet van toepassing als je"),
        QStringLiteral(
            "  speelt tegen iemand anders. Je kunt deze knop gebruiken om je strategie te"),
        QStringLiteral("  optimaliseren."),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(
            "                                                      Terug naar het spel?"),
        QStringLiteral(
            "                                                      Klik hier of op \"terug\""),
        QStringLiteral(""),
    };
    // The list is static, so the reference stays valid after the call, until static objects are
    // destroyed at program exit. It is const: a caller that wants other lines has to alter a copy
    // of its own.
    return lines;
}

// Builds its list in the same way as GameRulesLines(), but the colours in the text differ. Here a
// purple field sends the car right and turns red, so the next visit sends it left and makes the
// field purple again. The other text has green and blue in these roles, and there the player may
// also choose to go straight on. Keep the two apart when wording is copied between them.
const QStringList& PathRulesLines() {
    // The spaces after the labels do not follow character columns: "Paars:" and "Rood:" have the
    // same gap after them although one label is a letter longer. Evening them out by counting
    // characters would shift the descriptions. The return lines sit at indices 45 and 46 of the
    // 48.
    static const QStringList lines = {
        QStringLiteral(""),
        QStringLiteral("  Kronkelrit"),
        QStringLiteral(""),
        QStringLiteral("  Het doel van de prijsvraag is om overweg te raken met Langton's mier."),
        QStringLiteral("  Op een speelbord met paarse en rode velden rijdt een auto. De auto"),
        QStringLiteral("  gaat steeds rechtsaf op een paars vlak en linksaf op een rood vlak. Om"),
        QStringLiteral("  het extra lastig te maken veranderen de speelvlakken van kleur: paars"),
        QStringLiteral("  wordt rood en omgekeerd."),
        QStringLiteral(""),
        QStringLiteral("  Hoe moet het bord er uitzien aan het begin, waar moet de auto staan"),
        QStringLiteral("  en in welke richting moet de auto bewegen, zodat de auto zo lang"),
        QStringLiteral("  mogelijk binnen de randen van het speelbord blijft?"),
        QStringLiteral(""),
        QStringLiteral("  Het is reeds bewezen dat de auto ooit een keer het speelbord zal"),
        QStringLiteral("  verlaten."),
        QStringLiteral(""),
        QStringLiteral("  Dit bord:"),
        QStringLiteral("  - Paars:        Alle velden worden paars"),
        QStringLiteral("  - Rood:        Alle velden worden rood"),
        QStringLiteral("  - ?:                De velden worden willekeurig paars/rood ingekleurd"),
        QStringLiteral("  - Patronen: Deze patronen worden getekend"),
        QStringLiteral(""),
        QStringLiteral("  - Auto:         Hiermee kun je de beginpositie van de auto bepalen. De"),
        QStringLiteral("                       auto kan in 4 richtingen bewegen."),
        QStringLiteral("  - Weg:          Je kunt de velden wijzigen van rood naar paars en"),
        QStringLiteral("                       omgekeerd"),
        QStringLiteral(""),
        QStringLiteral("  - Stap:          De auto gaat een stap vooruit"),
        QStringLiteral(
            "  - Start:          De auto gaat een aantal stappen vooruit totdat \"Stop\""),
        QStringLiteral(
            "                        wordt ingedrukt, of de auto buiten het veld terecht komt."),
        QStringLiteral("  - Opnieuw:   De oorspronkelijke instellingen (voordat je startte)"),
        QStringLiteral("                        worden hersteld"),
        QStringLiteral(""),
        QStringLiteral("  - Bewaren:   Je kunt hiermee je startgegevens bewaren"),
        QStringLiteral("  - Ophalen:   Je kunt eerdere startgegevens weer laden"),
        QStringLiteral(""),
        QStringLiteral("  - Snelheid: De snelheid bepaal je met traag/normaal/snel"),
        QStringLiteral("  - Afmeting: Hieronder kan de grootte van het speelbord worden"),
        QStringLiteral("                        ingesteld."),
        QStringLiteral(""),
        QStringLiteral("  Als je met de muis een veld aanklikt dan wisselt de kleur tussen paars"),
        QStringLiteral("  en rood. Op de velden staat in de hoek een getal dat aangeeft hoe vaak"),
        QStringLiteral("  je het betreffende vlak hebt bezocht."),
        QStringLiteral(""),
        QStringLiteral(""),
        QStringLiteral(
            "                                                      Terug naar het spel?"),
        QStringLiteral(
            "                                                      Klik hier of op \"terug\""),
        QStringLiteral(""),
    };
    // The language runs the initialisation of a local static once, even if two threads make the
    // first call together, so building the list needs no lock.
    return lines;
}
