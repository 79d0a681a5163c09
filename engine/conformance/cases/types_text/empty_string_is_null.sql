DECLARE
  v VARCHAR2(10) := '';
  w VARCHAR2(10) := 'x';
BEGIN
  IF v IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('empty string is NULL');
  END IF;
  IF LENGTH('') IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('LENGTH('''') is NULL');
  END IF;
  w := SUBSTR(w, 2);
  IF w IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('empty result is NULL');
  END IF;
  DBMS_OUTPUT.PUT_LINE('[' || v || 'a' || NULL || ']');
  IF NULL || NULL IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('NULL || NULL is NULL');
  END IF;
END;
/
