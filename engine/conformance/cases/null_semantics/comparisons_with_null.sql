DECLARE
  x NUMBER := 2;
  nn NUMBER;
  v VARCHAR2(10);
  FUNCTION s(b BOOLEAN) RETURN VARCHAR2 IS
  BEGIN
    RETURN CASE WHEN b THEN 'TRUE' WHEN NOT b THEN 'FALSE' ELSE 'NULL' END;
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE('NULL = NULL: ' || s(nn = nn));
  DBMS_OUTPUT.PUT_LINE('NULL <> NULL: ' || s(nn <> nn));
  DBMS_OUTPUT.PUT_LINE('x = NULL: ' || s(x = nn));
  DBMS_OUTPUT.PUT_LINE('x != NULL: ' || s(x != nn));
  DBMS_OUTPUT.PUT_LINE('x < NULL: ' || s(x < nn));
  DBMS_OUTPUT.PUT_LINE('NULL IS NULL: ' || s(nn IS NULL));
  DBMS_OUTPUT.PUT_LINE('x IS NOT NULL: ' || s(x IS NOT NULL));
  DBMS_OUTPUT.PUT_LINE('x IN (1, NULL): ' || s(x IN (1, nn)));
  DBMS_OUTPUT.PUT_LINE('x IN (2, NULL): ' || s(x IN (2, nn)));
  DBMS_OUTPUT.PUT_LINE('x NOT IN (1, NULL): ' || s(x NOT IN (1, nn)));
  DBMS_OUTPUT.PUT_LINE('x NOT IN (1, 3): ' || s(x NOT IN (1, 3)));
  DBMS_OUTPUT.PUT_LINE('x BETWEEN NULL AND 3: ' || s(x BETWEEN nn AND 3));
  DBMS_OUTPUT.PUT_LINE('x BETWEEN 3 AND NULL: ' || s(x BETWEEN 3 AND nn));
  DBMS_OUTPUT.PUT_LINE('NULL LIKE %: ' || s(v LIKE '%'));
  DBMS_OUTPUT.PUT_LINE(''''' = '''': ' || s('' = ''));
END;
/
