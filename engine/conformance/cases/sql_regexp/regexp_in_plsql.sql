DECLARE
  PROCEDURE show(label VARCHAR2, v VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(label || '=[' || NVL(v, 'NULL') || ']');
  END;
  PROCEDURE truth(label VARCHAR2, b BOOLEAN) IS
  BEGIN
    show(label, CASE WHEN b THEN 'TRUE' WHEN NOT b THEN 'FALSE' END);
  END;
BEGIN
  show('substr', REGEXP_SUBSTR('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,'));
  show('substr lazy', REGEXP_SUBSTR('<a><b>', '<.+?>'));
  show('substr 2nd', REGEXP_SUBSTR('one two three', '\w+', 1, 2));
  show('substr from 5', REGEXP_SUBSTR('one two three', '\w+', 5, 2));
  show('substr group 4', REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4));
  show('substr group 0', REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 0));
  show('substr no group 5', REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 5));
  show('substr none', REGEXP_SUBSTR('abc', '\d'));
  show('substr past end', REGEXP_SUBSTR('abc', 'c', 4));
  show('instr 6th word', REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6));
  show('instr after', REGEXP_INSTR('500 Oracle Parkway', 'Ora\w+', 1, 1, 1));
  show('instr group 4', REGEXP_INSTR('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 4));
  show('instr none', REGEXP_INSTR('abc', 'z'));
  show('instr chars', REGEXP_INSTR('日本語テキスト', 'テ'));
  show('count from 3', REGEXP_COUNT('123123123123', '123', 3, 'i'));
  show('count class', REGEXP_COUNT('Ab Cd eF', '[[:upper:]]'));
  show('count equivalence', REGEXP_COUNT('aab', '[[=a=]]'));
  show('count dot newline', REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b'));
  show('count dot newline n', REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b', 1, 'n'));
  show('count anchors', REGEXP_COUNT('ab' || CHR(10) || 'ac', '^a'));
  show('count anchors m', REGEXP_COUNT('ab' || CHR(10) || 'ac', '^a', 1, 'm'));
  show('replace spaces', REGEXP_REPLACE('500   Oracle     Parkway', '( ){2,}', ' '));
  show('replace backrefs', REGEXP_REPLACE('phone 555-1234', '(\d{3})-(\d{4})', '\2-\1'));
  show('replace remove', REGEXP_REPLACE('a1b2c3', '[[:digit:]]'));
  show('replace 2nd', REGEXP_REPLACE('aaa', 'a', 'b', 1, 2));
  show('replace all from 2', REGEXP_REPLACE('aaa', 'a', 'b', 2, 0));
  show('replace case', REGEXP_REPLACE('Abc ABC abc', 'abc', 'x', 1, 0, 'i'));
  show('replace to empty', REGEXP_REPLACE('123', '\d'));
  show('replace null pattern', REGEXP_REPLACE('abc', NULL, 'x'));
  show('replace backslash', REGEXP_REPLACE('a.b', '\.', '\\'));
  show('null pattern substr', REGEXP_SUBSTR('abc', ''));
  show('null source count', REGEXP_COUNT(NULL, 'a'));
  show('null position instr', REGEXP_INSTR('abc', 'b', NULL));
  truth('like digits', REGEXP_LIKE('2024-01-31', '^\d{4}-\d{2}-\d{2}$'));
  truth('like case', REGEXP_LIKE('Hello', '^hello$'));
  truth('like i', REGEXP_LIKE('Hello', '^hello$', 'i'));
  truth('like ic', REGEXP_LIKE('Hello', '^hello$', 'ic'));
  truth('like x', REGEXP_LIKE('abc', 'a b  c', 'x'));
  truth('like backref', REGEXP_LIKE('abab', '^(ab)\1$'));
  truth('like null pattern', REGEXP_LIKE('abc', ''));
  truth('like null source', REGEXP_LIKE(NULL, 'a'));
END;
/
DECLARE
  PROCEDURE try(label VARCHAR2, pattern VARCHAR2, flags VARCHAR2 DEFAULT NULL,
                position PLS_INTEGER DEFAULT 1) IS
    n NUMBER;
  BEGIN
    n := REGEXP_INSTR('abc', pattern, position, 1, 0, flags);
    DBMS_OUTPUT.PUT_LINE(label || ' ' || n);
  EXCEPTION
    WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(label || ' ' || SQLERRM);
  END;
BEGIN
  try('paren', '(a');
  try('bracket', '[a');
  try('range', '[z-a]');
  try('class', '[[:nope:]]');
  try('backref', '(a)\2');
  try('interval', 'a{3,1}');
  try('flag', 'a', 'q');
  try('position', 'a', NULL, 0);
  try('too long', RPAD('a', 513, 'a'));
END;
/
