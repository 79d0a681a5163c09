CREATE TABLE scores (name VARCHAR2(10), score NUMBER);
INSERT INTO scores VALUES ('ann', 90);
INSERT INTO scores VALUES ('bob', 85);
INSERT INTO scores VALUES ('cy', 85);
INSERT INTO scores VALUES ('dee', 70);
INSERT INTO scores VALUES ('eve', 60);
INSERT INTO scores VALUES ('fay', NULL);
DECLARE
  PROCEDURE show(label VARCHAR2, c SYS_REFCURSOR) IS
    n VARCHAR2(10);
    line VARCHAR2(200);
  BEGIN
    LOOP
      FETCH c INTO n;
      EXIT WHEN c%NOTFOUND;
      line := line || ' ' || n;
    END LOOP;
    CLOSE c;
    DBMS_OUTPUT.PUT_LINE(label || ':' || line);
  END;
  c SYS_REFCURSOR;
BEGIN
  OPEN c FOR SELECT name FROM scores ORDER BY score DESC, name FETCH FIRST 2 ROWS ONLY;
  show('first 2', c);
  OPEN c FOR SELECT name FROM (SELECT name, score FROM scores ORDER BY score DESC
                               FETCH FIRST 3 ROWS WITH TIES) ORDER BY name;
  show('with ties', c);
  OPEN c FOR SELECT name FROM scores ORDER BY score, name OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY;
  show('offset 1 next 2', c);
  OPEN c FOR SELECT name FROM scores ORDER BY score DESC, name OFFSET 4 ROWS;
  show('offset 4', c);
  OPEN c FOR SELECT name FROM scores ORDER BY score DESC, name FETCH FIRST 50 PERCENT ROWS ONLY;
  show('50 percent', c);
  OPEN c FOR SELECT name FROM scores ORDER BY score DESC FETCH FIRST 20 PERCENT ROWS WITH TIES;
  show('20 percent with ties', c);
  OPEN c FOR SELECT name FROM scores ORDER BY score DESC, name OFFSET 1 ROW FETCH NEXT 1 ROW WITH TIES;
  show('offset 1 next 1 with ties', c);
END;
/
