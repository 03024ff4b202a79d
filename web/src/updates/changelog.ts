interface Release {
  version: string;
  date: string;
  changes: string[];
}

// Newest first; a new release adds its block at the top and its version becomes APP_VERSION.
const RELEASES: Release[] = [
  {
    version: '1.6.7',
    date: '02.11.2026',
    changes: [
      'Dodano wyświetlanie daty dodania wpisu w historii oraz sortowanie historii według daty dodania.',
      'Dodano opcję "Powiązane wpisy", które pozwalają na wprowadzenie korekty danego wpisu bez tworzenia nowego.',
    ],
  },
  {
    version: '1.6.6',
    date: '09.10.2026',
    changes: [
      'Dodano możliwość przypisania wielu tagów do jednego wpisu.',
      'Wykresy przychodów i wydatków uwzględniają każdy tag przypisany do wpisu.',
      'Zaktualizowano filtrowanie historii, statystyki tagów oraz import i eksport danych dla wielu tagów.',
      'Zachowano zgodność ze starszymi wpisami oznaczonymi pojedynczym tagiem.',
    ],
  },
  {
    version: '1.6.5',
    date: '07.10.2026',
    changes: ['Wprowadzone zostały małe zmiany kosmetyczne niezmieniające działania programu.'],
  },
  {
    version: '1.6.4',
    date: '07.10.2026',
    changes: [
      'Rozbudowano raporty PDF o szczegółową listę wpisów i wykresy kołowe.',
      'Dodano ustawienie włączania i wyłączania wykresów kołowych w raportach PDF.',
      'Dodano w ustawieniach raportów PDF opcję włączania i wyłączania podsumowań, wpisów oraz wykresów podatkowych.',
      'Dodano obsługę polskich znaków w generowanych raportach PDF.',
      'Naprawiono dropdown menu odpowiadające za generowanie raportów w formacie PDF.',
      'Dodano możliwość zmiany kolejności tagów w zakładce **Tagi**.',
      'Dodano opcje tworzenia własnych kolorów dla tagów w zakładce **Tagi**.',
      'Dodano możliwość edycji utworzonych przez użytkownika tagów w zakładce **Tagi**.',
      'Dodano opcje zaznaczenia "Bez kwoty" przy tworzeniu nowego opisu.',
      'Wprowadzone zostały małe zmiany kosmetyczne niezmieniające działania programu.',
    ],
  },
  {
    version: '1.6.3',
    date: '05.10.2026',
    changes: [
      'Dodano zakładkę **"Budżety"** pozwalającą na posiadanie więcej, niż jednego konta. W formie usprawnienia dodano również opcję **przelewania pieniędzy między budżetami**.',
      'Dodano zakładkę **"Dziennik zmian"**, która pozwala na sprawdzanie co się zmieniło w aplikacji bez konieczności wchodzenia na stronę internetową.',
      'Zakładka **"Kategorie"** została przebudowana i zastąpiona przez **Tagi**.',
      'Dodano **Etykiety zakładek** po najechaniu na ikonkę z menu w trybie zwiniętym. **Etykiety** można wyłączyć w ustawieniach programu.',
      'Dodano **Wykres kołowy**, który szczegółowo podsumowuje wszystkie przychody, oraz wydatki w danym miesiącu.',
      'Zmiana miesiąca na inny została przeniesiona z panelu historii na samą górę programu, co wygląda bardziej intuicyjnie.',
      'Poprawiono działanie niektórych dropdown menu.',
      'Poprawiono wyświetlanie wykresu **Przychody VS Wydatki**.',
      'Dodano kategorię **Rachunki**.',
      'Kategoria **Zdrowie** to od teraz **Zdrowie i Uroda**.',
      'Wprowadzone zostały małe zmiany kosmetyczne niezmieniające działania programu.',
      '**Ustawienia, oraz Kopie zapasowe** zostały rozdzielone z sekcji **Finanse** i zostały przeniesione do sekcji **Narzędzia**.',
    ],
  },
];

function releaseBlock({ version, date, changes }: Release): string {
  return [`# ${version}`, '', `\`Data aktualizacji: ${date}\``, '', '## Wprowadzone zmiany:', '', ...changes.map((c) => `- ${c}`)].join('\n');
}

/** The built-in change log, in the small Markdown subset the change-log page renders. */
export const CHANGELOG_MARKDOWN: string = ['## ', '', RELEASES.map(releaseBlock).join('\n\n')].join('\n');

export type InlinePiece = { kind: 'text' | 'strong' | 'code'; text: string };

/** Splits a line into plain, strong (**…**) and code (`…`) pieces; nothing else is markup. */
export function renderInlineMarkdown(text: string): InlinePiece[] {
  const pieces: InlinePiece[] = [];
  for (const part of text.split(/(\*\*[^*]+\*\*|`[^`]+`)/)) {
    if (part === '') continue;
    if (/^\*\*[^*]+\*\*$/.test(part)) pieces.push({ kind: 'strong', text: part.slice(2, -2) });
    else if (/^`[^`]+`$/.test(part)) pieces.push({ kind: 'code', text: part.slice(1, -1) });
    else pieces.push({ kind: 'text', text: part });
  }
  return pieces;
}

export type ChangelogBlock =
  | { kind: 'heading'; level: 1 | 2 | 3 | 4 | 5 | 6; text: string }
  | { kind: 'list'; items: string[] }
  | { kind: 'paragraph'; text: string };

function readBlock(block: string): ChangelogBlock {
  const lines = block.split('\n');
  const heading = /^(#{1,6})\s+(.*)$/.exec(lines[0]);
  if (heading) {
    // Further lines of a heading block are dropped.
    return { kind: 'heading', level: heading[1].length as 1 | 2 | 3 | 4 | 5 | 6, text: heading[2] };
  }
  if (lines.every((line) => line.startsWith('- '))) {
    return { kind: 'list', items: lines.map((line) => line.slice(2)) };
  }
  return { kind: 'paragraph', text: block };
}

/** One section per version ("# " and a digit starts one), each a list of blocks between blank lines. */
export function changelogSections(markdown: string): ChangelogBlock[][] {
  return markdown
    .split(/(?=^# \d)/m)
    .map((section) =>
      section
        .split(/\n\s*\n/)
        .filter((block) => block.trim() !== '' && block.trim() !== '##')
        .map(readBlock),
    )
    .filter((blocks) => blocks.length > 0);
}
