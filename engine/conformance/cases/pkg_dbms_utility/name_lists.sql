-- COMMA_TO_TABLE keeps each name as written and ends the table with a NULL element;
-- TABLE_TO_COMMA joins up to the first NULL.
DECLARE
  tab  DBMS_UTILITY.UNCL_ARRAY;
  n    BINARY_INTEGER;
  list VARCHAR2(200);
BEGIN
  DBMS_UTILITY.COMMA_TO_TABLE('emp,scott.dept, "Mixed Case"', n, tab);
  DBMS_OUTPUT.PUT_LINE(n || ' names, ' || tab.COUNT || ' elements');
  FOR i IN 1 .. n LOOP
    DBMS_OUTPUT.PUT_LINE(i || ': [' || tab(i) || ']');
  END LOOP;
  IF tab(n + 1) IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('ends with NULL');
  END IF;
  DBMS_UTILITY.TABLE_TO_COMMA(tab, n, list);
  DBMS_OUTPUT.PUT_LINE(n || ': ' || list);
END;
/
DECLARE
  tab DBMS_UTILITY.LNAME_ARRAY;
  n   BINARY_INTEGER;
BEGIN
  DBMS_UTILITY.COMMA_TO_TABLE('a,,b', n, tab);
  DBMS_OUTPUT.PUT_LINE('accepted');
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE('rejected: ' || SQLCODE);
END;
/
DECLARE
  a VARCHAR2(30);
  b VARCHAR2(30);
  c VARCHAR2(30);
  l VARCHAR2(30);
  p BINARY_INTEGER;
  PROCEDURE show(s VARCHAR2) IS
  BEGIN
    DBMS_UTILITY.NAME_TOKENIZE(s, a, b, c, l, p);
    DBMS_OUTPUT.PUT_LINE(s || ' -> ' || NVL(a, '-') || '|' || NVL(b, '-') || '|' || NVL(c, '-') ||
                         '|' || NVL(l, '-') || '|' || p);
  END;
BEGIN
  show('scott.emp');
  show('"Scott".emp@remote');
  show('pkg.proc.sub');
END;
/
