/*
 * Puts together the welcome text, with the contact addresses filled in from the Addresses
 * constants, so that a change there shows up here without touching the wording. Unlike the rules
 * texts, the list is built anew on every call and returned by value, so the caller owns it.
 */
#include "window/texts.h"

QStringList WelcomeLines() {
    // The count comes first, then the character: 53 spaces, which puts both return lines at the
    // same column.
    const QString indent = QString(53, QLatin1Char(' '));
    // Each comma ends a line, while a + continues it, so the pieces around an address form one
    // entry. The blank entries keep the return lines at indices 26 and 27 of 29.
    return {
        QString(),
        QStringLiteral("  Inleiding"),
        QString(),
        QStringLiteral("  De prijsvraag van dit jaar gaat over cellulaire automaten. In het"),
        QStringLiteral("  januarinummer van Telmaris lees je er meer over. Dit programma bevat de"),
        QStringLiteral(
            "  twee onderdelen van de prijsvraag: bovenaan het langste pad (Kronkelrit)"),
        QStringLiteral("  en onderaan het spel (Klemwagen), net als in het hoofdmenu."),
        QStringLiteral("  Wij wensen je veel plezier met de prijsvraag!"),
        QString(),
        QStringLiteral("  Hoe stuur je een oplossing in?"),
        QStringLiteral("  Stuur je bestand met startgegevens per e-mail naar"),
        QStringLiteral("  ") + Addresses::Contest +
            QStringLiteral(" en vermeld daarbij je naam en adres (en, als"),
        QStringLiteral("  dat van toepassing is, je klas en je school)."),
        QString(),
        QStringLiteral("  Mogelijk is dit niet de nieuwste versie van het programma. Kijk voor"),
        QStringLiteral("  meer informatie op ") + Addresses::Web + QStringLiteral("."),
        QString(),
        QStringLiteral("  Veel succes!"),
        QStringLiteral("  De redactie van Telmaris"),
        QString(),
        QStringLiteral("  *** Telmaris staat ook op Facebook: ") + Addresses::Facebook,
        QStringLiteral("  *** Volg Telmaris op Twitter: ") + Addresses::Twitter,
        QString(),
        QString(),
        QString(),
        QString(),
        indent + QStringLiteral("Terug naar het spel?"),
        indent + QStringLiteral("Klik hier of op \"terug\""),
        QString(),
    };
}
